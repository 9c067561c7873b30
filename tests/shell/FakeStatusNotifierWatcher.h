/*
 * Answers tray item registrations from plain public fields that a test sets and reads. Each
 * registration arrives as a D-Bus call, is counted, and then is either answered with an error or
 * listed and handed to the callback. The flags are read on each call, so a test can switch between
 * refusing and accepting midway.
 */
#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>

#include <functional>

// The StatusNotifierWatcher of a tray host, put on a bus connection by a test: it lists the items
// that register (each registration also goes to onRegistered), and refuses them while told to.
class FakeStatusNotifierWatcher : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)

public:
    FakeStatusNotifierWatcher(QObject* parent, QDBusConnection bus,
                              std::function<void(const QString&)> onRegistered = {})
        : QDBusAbstractAdaptor(parent)
        , bus_(std::move(bus))
        , onRegistered_(std::move(onRegistered)) {}

    bool hostRegistered() const { return host; }
    int protocolVersion() const { return 0; }
    QStringList items() const { return registered; }

    bool host = true;
    bool refuse = false;
    int attempts = 0;
    QStringList registered;

public slots:
    void RegisterStatusNotifierHost(const QString&) {}
    void RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message) {
        // Refused calls count too: two refusals and then a success leave attempts at 3 and one
        // entry in registered.
        ++attempts;
        if (refuse) {
            // Stops QtDBus from sending its automatic reply when the slot returns, so the error
            // below is the caller's only answer.
            message.setDelayedReply(true);
            bus_.send(message.createErrorReply(QDBusError::AccessDenied, QStringLiteral("refused")));
            return;
        }
        // Listed before the callback runs, so the callback already finds it in items(); a service
        // that registers twice is listed twice.
        registered << service;
        if (onRegistered_) {
            onRegistered_(service);
        }
    }

signals:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierHostRegistered();

private:
    QDBusConnection bus_;
    std::function<void(const QString&)> onRegistered_;
};
