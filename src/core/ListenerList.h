#pragma once

#include <QList>

#include <functional>

// Identity of an observer: the address of the object that registered.
using ListenerId = const void*;

// Every observer of a service is a Listener; its identity is the object itself.
class Listener {
public:
    virtual ~Listener() = default;
    ListenerId listenerId() const { return this; }
};

// One registration: the observer's identity and what to call for each update.
template <typename Update> struct ListenerRecord {
    ListenerId id = nullptr;
    std::function<void(const Update&)> callback;
};

// The ordered listener records of one service. Publishing calls every record, in order,
// synchronously; records added or removed by a callback take effect from the next update.
template <typename Update> class ListenerList {
public:
    using Record = ListenerRecord<Update>;

    // Appends a record; an observer added twice is called twice.
    void add(ListenerId id, std::function<void(const Update&)> callback) {
        records_.append(Record{id, std::move(callback)});
    }
    void add(const Listener& observer, std::function<void(const Update&)> callback) {
        add(observer.listenerId(), std::move(callback));
    }
    // Removes every record of the observer, keeping the others in order.
    void remove(ListenerId id) {
        records_.removeIf([id](const Record& record) { return record.id == id; });
    }
    void remove(const Listener& observer) { remove(observer.listenerId()); }

    void publish(const Update& update) const {
        const QList<Record> snapshot = records_;
        for (const Record& record : snapshot) {
            if (record.callback) {
                record.callback(update);
            }
        }
    }

    const QList<Record>& records() const { return records_; }
    QList<Record>& records() { return records_; }
    qsizetype size() const { return records_.size(); }

private:
    QList<Record> records_;
};
