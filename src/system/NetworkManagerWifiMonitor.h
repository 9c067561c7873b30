#pragma once

#include "IWifiPathMonitor.h"
#include "NetworkManagerBus.h"

#include <QDBusServiceWatcher>
#include <QList>
#include <QTimer>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

// The Wi-Fi path from the states of NetworkManager's Wi-Fi devices, read over D-Bus at start and
// again whenever NetworkManager reports a change (a property of a device or of NetworkManager, a
// device's state, a device added or removed, NetworkManager starting or stopping). Changes that
// come together are read once. Without NetworkManager the Wi-Fi is unusable.
class NetworkManagerWifiMonitor : public IWifiPathMonitor {
    Q_OBJECT

public:
    explicit NetworkManagerWifiMonitor(NetworkManagerBus bus = {}, QObject* parent = nullptr);

    void start() override;

    struct Device {
        uint type = 0;  // NetworkManager's device type; 2 is Wi-Fi
        uint state = 0; // NetworkManager's device state
    };
    // In use when a Wi-Fi device is activated; usable when one is disconnected or on its way to
    // being connected; not usable when every Wi-Fi device is unavailable (radio off), unmanaged,
    // failed or leaving, or when there is none.
    static WifiPathStatus statusFromDevices(const QList<Device>& devices);

private slots:
    void propertiesChanged(const QString& interface, const QVariantMap& changed,
                           const QStringList& invalidated);
    void scheduleRead();

private:
    QCoro::Task<void> readStatus();

    NetworkManagerBus bus_;
    QDBusServiceWatcher* watcher_ = nullptr;
    QTimer pending_;
    quint64 generation_ = 0;
};
