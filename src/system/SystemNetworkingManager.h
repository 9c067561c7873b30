#pragma once

#include "INetworkPathMonitor.h"
#include "INetworkServiceSource.h"
#include "IWifiPathMonitor.h"
#include "ListenerList.h"
#include "SystemNetworkingTimings.h"
#include "SystemNetworkingUpdate.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class IAPIClient;

// Finds the network service through which the Orbel is reached, follows network changes, and
// keeps the rule for switching the computer's own Wi-Fi off with its reminder.
//
// Discovery lists the network services (the Orbel's own service first), skips those without a
// router or with scanning turned off, accepts the Orbel's own service at once and probes the
// routers of the others; the first hit ends the search. The result is published only when it
// differs from the previous one by name or router. A new search replaces a running one, which
// then publishes nothing.
class SystemNetworkingManager : public QObject {
    Q_OBJECT

public:
    // What the manager talks to; the defaults are NetworkManager (over D-Bus) and rtnetlink.
    struct Backends {
        std::unique_ptr<INetworkServiceSource> services;
        std::unique_ptr<INetworkPathMonitor> orbelMonitor;
        std::unique_ptr<IWifiPathMonitor> wifiMonitor;
    };
    // The computer's own backends: NetworkManager on the system bus, and rtnetlink for the path.
    static Backends systemBackends();

    static inline const QString orbelServiceName = QStringLiteral("Yorv Tarnic Orbel");
    static inline const QString systemWifiServiceName = QStringLiteral("Wi-Fi");
    static constexpr int maxProbeAttempts = 10;

    // Starts both monitors, which report the current path at once: the first search and the first
    // Wi-Fi check follow. The API client is not owned and must outlive the manager.
    explicit SystemNetworkingManager(IAPIClient* apiClient, Backends backends = systemBackends(),
                                     SystemNetworkingTimings timings = {}, QObject* parent = nullptr);
    ~SystemNetworkingManager() override;

    // Observers append their records and filter theirs out; the manager never removes any.
    ListenerList<SystemNetworkingUpdate> listeners;

    // Discovery.
    void restartDiscovery();
    QCoro::Task<void> findYorvDevice();
    QCoro::Task<bool> probeInterface(QString routerIp, int attempt = 1);
    // The network services, the Orbel's own service first.
    QCoro::Task<QList<NetworkInterface>> listNetworkInterfaces();
    // The same, with each service's id and Wi-Fi mark.
    QCoro::Task<QList<NetworkService>> listNetworkServices();
    // Switches a network service (as listed, known by its id) on or off; false when refused.
    QCoro::Task<bool> setNetworkServiceEnabled(NetworkService service, bool enabled);

    const QList<NetworkInterface>& allInterfaces() const { return allInterfaces_; }
    const std::optional<NetworkInterface>& detectedInterface() const { return detectedInterface_; }

    // System Wi-Fi rule and reminder.
    bool shouldManageSystemWifi() const;
    bool systemWifiEnabled() const { return systemWifiEnabled_; }
    bool systemWifiAutomaticallyDisabled() const { return systemWifiAutomaticallyDisabled_; }
    // Whether a reminder is pending or has fired and not been cleared.
    bool hasAlertTimer() const { return !timer_.isNull(); }
    void scheduleAlert(const QDateTime& date, bool overridePrevious);
    void sendAlert();
    // Switches the computer's Wi-Fi off when the rule allows it. True when it was switched off;
    // false when the rule did not allow it or the command failed (then nothing is recorded).
    QCoro::Task<bool> turnOffSystemWifi();
    // Renews DHCP on the named service by re-activating it, then waits for the link to settle. Of
    // several services of that name, the detected one counts, else the first enabled one. False
    // when there is no such service or the re-activation failed; true when it succeeded or no
    // service was named.
    QCoro::Task<bool> renewDHCP(std::optional<QString> serviceName);

signals:
    void allInterfacesChanged();

private:
    void handleWifiPath(WifiPathStatus status);
    void clearTimer();
    bool isSystemWifiService(const NetworkInterface& service) const;
    std::optional<NetworkService> serviceToRenew(const QString& name,
                                                 const QList<NetworkService>& services) const;

    IAPIClient* apiClient_;
    std::unique_ptr<INetworkServiceSource> services_;
    std::unique_ptr<INetworkPathMonitor> orbelMonitor_;
    std::unique_ptr<IWifiPathMonitor> wifiMonitor_;
    SystemNetworkingTimings timings_;

    bool systemWifiEnabled_ = false;
    bool systemWifiAutomaticallyDisabled_ = false;
    QPointer<QTimer> timer_;
    QList<NetworkInterface> allInterfaces_;
    QSet<QString> wifiServiceNames_;
    std::optional<NetworkInterface> detectedInterface_;
    quint64 searchGeneration_ = 0;
};
