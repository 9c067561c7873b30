#pragma once

#include "AppIdentity.h"

#include <QDBusConnection>
#include <QObject>
#include <QVariantMap>

#include <chrono>

// One app at a time per user session: the first launch owns the app's name on the session bus and
// answers org.freedesktop.Application.Activate there; a later launch finds the name taken, asks its
// owner to show itself and ends. The bus makes the claim atomic, so two launches at once still
// leave one app, and the name goes with the process that held it.
class AppInstance : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    static inline const QString serviceName = AppIdentity::desktopEntry;
    static inline const QString objectPath = QStringLiteral("/org/yorv/Client");

    enum class Claim {
        // This process is the app: activationRequested() follows each later launch.
        claimed,
        // Another process is the app and was asked to show itself (or did not answer in time).
        runningElsewhere,
        // No session bus, or the name could not be claimed: this process runs unguarded.
        unguarded,
    };

    explicit AppInstance(QDBusConnection bus = QDBusConnection::sessionBus(), QString service = serviceName,
                         QObject* parent = nullptr);
    ~AppInstance() override;

    // Claims the name, or hands over to the process that holds it, waiting at most `timeout` for
    // its answer.
    Claim claim(std::chrono::milliseconds timeout = std::chrono::milliseconds(1000));

public slots:
    // The bus method a later launch calls (platform data such as a startup id is not used).
    Q_SCRIPTABLE void Activate(const QVariantMap& platformData);

signals:
    void activationRequested();

private:
    QDBusConnection bus_;
    QString service_;
    bool registered_ = false;
};
