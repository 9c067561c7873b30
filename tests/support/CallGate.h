#pragma once

#include <QObject>

// A one-shot gate that a fake's held call awaits (co_await qCoro(gate, &CallGate::opened)).
// It opens once: QCoro's signal awaiter must see its signal only once, since a second emission
// queued before the first is delivered would reach an awaiter that has already finished.
class CallGate : public QObject {
    Q_OBJECT

public:
    void open();
    bool isOpen() const { return open_; }

signals:
    void opened();

private:
    bool open_ = false;
};
