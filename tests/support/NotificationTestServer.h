#pragma once

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// A notification service of the test's own, on its own connection to the private session bus
// the test runs in, answering like a desktop's notification daemon.
class NotificationTestServer : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Received {
        QString appName;
        QString desktopEntry;
        uint replacesId = 0;
        QString summary;
        QString body;
        uint id = 0;
    };

    QStringList capabilities{QStringLiteral("body")};
    bool holdReplies = false;
    QList<Received> received;

    NotificationTestServer()
        : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("test-server"))) {}
    ~NotificationTestServer() override {
        stop();
        QDBusConnection::disconnectFromBus(bus_.name());
    }

    bool start() {
        return bus_.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                   QDBusConnection::ExportAllSlots) &&
               bus_.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }
    void stop() {
        bus_.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        bus_.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    }
    // Whether a name has an owner on the bus; once a program's name has none, what it sent before it
    // left has reached this server's connection.
    bool nameOwned(const QString& name) { return bus_.interface()->isServiceRegistered(name); }
    void releaseHeldReplies() {
        for (const auto& [message, id] : std::as_const(held_)) {
            bus_.send(message.createReply(id));
        }
        held_.clear();
    }

public slots:
    QStringList GetCapabilities() { return capabilities; }

    uint Notify(const QString& appName, uint replacesId, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout);

private:
    QDBusConnection bus_;
    uint lastId_ = 0;
    QList<std::pair<QDBusMessage, uint>> held_;
};
