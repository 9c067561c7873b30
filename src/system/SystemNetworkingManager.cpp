/*
 * Searches the listed network services for the one that leads to the Orbel, and times a reminder
 * about the computer's Wi-Fi. A path change starts a search, which lists, filters and probes one
 * service after another, then stores and publishes a changed result. A Wi-Fi path change updates a
 * flag and schedules the reminder. The two halves meet in detectedInterface_ and
 * wifiServiceNames_, which discovery fills and the Wi-Fi rule reads. Coroutines can outlive the
 * manager, so after a suspension they check a QPointer before touching its members.
 */
#include "SystemNetworkingManager.h"

#include "DebugManager.h"
#include "IAPIClient.h"
#include "NetlinkPathMonitor.h"
#include "NetworkManagerServiceSource.h"
#include "NetworkManagerWifiMonitor.h"
#include "NetworkingError.h"
#include "UserSettingsManager.h"

#include <qcoro/qcorotimer.h>

namespace {
QString describe(const QList<NetworkInterface>& services) {
    QStringList items;
    for (const NetworkInterface& service : services) {
        items.append(QString::fromUtf8(service.toJson()));
    }
    return u'[' + items.join(QStringLiteral(", ")) + u']';
}

// The standard text form of a moment, as in "2026-12-14 07:00:00 +0000".
QString describe(const QDateTime& date) {
    // The fixed offset is right only because of toUTC(): 08:00 at +0100 prints as 07:00:00 +0000.
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" +0000");
}
} // namespace

SystemNetworkingManager::Backends SystemNetworkingManager::systemBackends() {
    Backends backends;
    backends.services = std::make_unique<NetworkManagerServiceSource>();
    backends.orbelMonitor = std::make_unique<NetlinkPathMonitor>();
    backends.wifiMonitor = std::make_unique<NetworkManagerWifiMonitor>();
    return backends;
}

SystemNetworkingManager::SystemNetworkingManager(IAPIClient* apiClient, Backends backends,
                                                 SystemNetworkingTimings timings, QObject* parent)
    : QObject(parent)
    , apiClient_(apiClient)
    , services_(std::move(backends.services))
    , orbelMonitor_(std::move(backends.orbelMonitor))
    , wifiMonitor_(std::move(backends.wifiMonitor))
    , timings_(timings) {
    // Both connections are made before the monitors start, otherwise their first reports would be
    // lost.
    connect(orbelMonitor_.get(), &INetworkPathMonitor::pathChanged, this,
            &SystemNetworkingManager::restartDiscovery);
    connect(wifiMonitor_.get(), &IWifiPathMonitor::wifiPathChanged, this,
            &SystemNetworkingManager::handleWifiPath);
    orbelMonitor_->start();
    wifiMonitor_->start();
}

SystemNetworkingManager::~SystemNetworkingManager() {
    clearTimer();
}

// ---- Discovery ----

void SystemNetworkingManager::restartDiscovery() {
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle.
    findYorvDevice();
}

QCoro::Task<QList<NetworkService>> SystemNetworkingManager::listNetworkServices() {
    QPointer<SystemNetworkingManager> self(this);
    const QList<NetworkService> listed = co_await services_->networkServices();
    QList<NetworkService> result;
    QSet<QString> wifiNames;
    for (const NetworkService& service : listed) {
        if (service.interface.interfaceName == orbelServiceName) {
            // Only the Orbel's service moves: Wi-Fi, Orbel, LAN becomes Orbel, Wi-Fi, LAN.
            result.prepend(service);
        } else {
            result.append(service);
        }
        if (service.isWifi) {
            wifiNames.insert(service.interface.interfaceName);
        }
    }
    if (self) {
        self->wifiServiceNames_ = wifiNames;
    }
    co_return result;
}

QCoro::Task<QList<NetworkInterface>> SystemNetworkingManager::listNetworkInterfaces() {
    const QList<NetworkService> services = co_await listNetworkServices();
    QList<NetworkInterface> result;
    for (const NetworkService& service : services) {
        result.append(service.interface);
    }
    co_return result;
}

QCoro::Task<void> SystemNetworkingManager::findYorvDevice() {
    QPointer<SystemNetworkingManager> self(this);
    // Each search takes a new number. If search 1 is suspended when search 2 starts, it resumes to
    // find 2 instead of 1 and gives up.
    const quint64 generation = ++searchGeneration_;
    const auto replaced = [&self, generation] { return !self || self->searchGeneration_ != generation; };

    const QList<NetworkInterface> services = co_await listNetworkInterfaces();
    if (replaced()) {
        co_return; // the newer search lists anew
    }
    allInterfaces_ = services;
    emit allInterfacesChanged();
    Log::info(QStringLiteral("Discovered interfaces: ") + describe(services));

    std::optional<NetworkInterface> found;
    for (const NetworkInterface& service : services) {
        // Checked on every round, because a slot of the signal above or a suspended probe may have
        // let a newer search begin.
        if (replaced()) {
            co_return;
        }
        const bool shouldScan =
            UserSettingsManager::shared().interfacePreferences(service.interfaceName).shouldScan;
        if (!service.routerIp || !shouldScan) {
            continue;
        }
        Log::info(
            QStringLiteral("Scanning interface: %1, IP: %2").arg(service.interfaceName, *service.routerIp));
        if (service.interfaceName == orbelServiceName) {
            found = service;
            break;
        }
        const bool isOrbel = co_await probeInterface(*service.routerIp, 1);
        if (!self) {
            co_return;
        }
        Log::info(QStringLiteral("Finished scanning interface with result: ") +
                  (isOrbel ? QStringLiteral("true") : QStringLiteral("false")));
        if (isOrbel) {
            found = service;
            break;
        }
    }
    // Finding nothing is a result too: after an earlier hit it differs, so the detected interface
    // is cleared and listeners are told.
    if (replaced() || found == detectedInterface_) {
        co_return;
    }
    // Stored before publishing, so a listener that asks for detectedInterface() gets the new
    // value.
    detectedInterface_ = found;
    listeners.publish(SystemNetworkingUpdate::orbelInterfaceUpdate(found));
}

// Any answer ends the probe, and only an unreachable router is tried again. Counting starts at the
// given attempt: from 1 there are up to ten tries, from 10 just one, from 11 none and the result
// is false.
QCoro::Task<bool> SystemNetworkingManager::probeInterface(QString routerIp, int attempt) {
    QPointer<SystemNetworkingManager> self(this);
    IAPIClient* const apiClient = apiClient_;
    const std::chrono::milliseconds retryInterval = timings_.probeRetryInterval;
    for (; attempt <= maxProbeAttempts; ++attempt) {
        try {
            co_return co_await apiClient->isOrbelReachable(routerIp);
        } catch (const NetworkingError& error) {
            if (error.kind() != NetworkingError::Kind::unreachable) {
                co_return false;
            }
        } catch (...) {
            co_return false;
        }
        // Waits outside the handlers, since C++ forbids co_await inside a catch block. The wait
        // also follows the last failed try.
        co_await QCoro::sleepFor(retryInterval);
        if (!self) {
            co_return false;
        }
    }
    co_return false;
}

QCoro::Task<bool> SystemNetworkingManager::setNetworkServiceEnabled(NetworkService service, bool enabled) {
    INetworkServiceSource* const services = services_.get();
    try {
        co_await services->setServiceEnabled(service, enabled);
        co_return true;
    } catch (const std::exception& error) {
        Log::error(QStringLiteral("Switching the network service %1 %2 failed: %3")
                       .arg(service.interface.interfaceName,
                            enabled ? QStringLiteral("on") : QStringLiteral("off"),
                            QString::fromUtf8(error.what())));
    }
    co_return false;
}

// ---- System Wi-Fi rule and reminder ----

bool SystemNetworkingManager::isSystemWifiService(const NetworkInterface& service) const {
    // The names come from the latest listing; before the first one, only the fixed name counts as
    // Wi-Fi.
    return service.interfaceName == systemWifiServiceName ||
           wifiServiceNames_.contains(service.interfaceName);
}

bool SystemNetworkingManager::shouldManageSystemWifi() const {
    // Wi-Fi that carries the connection to the Orbel is exempt, as switching it off would cut that
    // connection.
    return systemWifiEnabled_ && UserSettingsManager::shared().systemWifiManagement() &&
           !(detectedInterface_ && isSystemWifiService(*detectedInterface_));
}

void SystemNetworkingManager::handleWifiPath(WifiPathStatus status) {
    systemWifiEnabled_ = status != WifiPathStatus::unsatisfied;
    // Does not override, so a burst of path changes cannot keep pushing a pending reminder back.
    scheduleAlert(QDateTime::currentDateTime().addMSecs(timings_.wifiCheckDelay.count()), false);
}

void SystemNetworkingManager::scheduleAlert(const QDateTime& date, bool overridePrevious) {
    // A timer that has fired still counts as present and blocks this path until clearTimer() runs.
    if (timer_ && !overridePrevious) {
        return;
    }
    Log::info(QStringLiteral("Scheduling System Wi-Fi Alert for: ") + describe(date));
    clearTimer();
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_, &QTimer::timeout, this, &SystemNetworkingManager::sendAlert);
    // A moment already past gives a negative difference, raised to 0 so that the reminder fires on
    // the next pass of the event loop.
    timer_->start(std::max<qint64>(0, QDateTime::currentDateTime().msecsTo(date)));
}

void SystemNetworkingManager::sendAlert() {
    if (UserSettingsManager::shared().systemWifiManagement() && systemWifiAutomaticallyDisabled_) {
        listeners.publish(SystemNetworkingUpdate::systemWifiAlertTriggered());
    } else {
        // Dropping the spent timer lets the next Wi-Fi path change schedule a new reminder.
        clearTimer();
    }
}

void SystemNetworkingManager::clearTimer() {
    if (timer_) {
        timer_->stop();
        // Deleted later because sendAlert() can get here from this timer's own timeout. The
        // pointer is cleared at once, so hasAlertTimer() is already false.
        timer_->deleteLater();
        timer_ = nullptr;
    }
}

QCoro::Task<bool> SystemNetworkingManager::turnOffSystemWifi() {
    if (!shouldManageSystemWifi()) {
        co_return false;
    }
    QPointer<SystemNetworkingManager> self(this);
    INetworkServiceSource* const services = services_.get();
    try {
        co_await services->turnWifiOff();
    } catch (const std::exception& error) {
        Log::error(QStringLiteral("Turning off system Wi-Fi failed: ") + QString::fromUtf8(error.what()));
        co_return false;
    }
    if (self) {
        // The caller gets true before this delay ends, and the flag follows only afterwards.
        // Clearing the timer then also removes a reminder scheduled while the Wi-Fi was going
        // down. With the manager as context, the call is dropped if it is destroyed first.
        QTimer::singleShot(timings_.wifiOffSettleDelay, this, [this] {
            systemWifiAutomaticallyDisabled_ = true;
            clearTimer();
        });
    }
    co_return true;
}

QCoro::Task<bool> SystemNetworkingManager::renewDHCP(std::optional<QString> serviceName) {
    QPointer<SystemNetworkingManager> self(this);
    const std::chrono::milliseconds wait = timings_.dhcpRenewalWait;
    bool renewed = true;
    if (serviceName) {
        const QList<NetworkService> services = co_await listNetworkServices();
        if (!self) {
            co_return false;
        }
        const std::optional<NetworkService> service = self->serviceToRenew(*serviceName, services);
        INetworkServiceSource* const source = self->services_.get();
        try {
            if (!service) {
                // Thrown only to share the handler below, so a missing service is logged and
                // reported like a failed activation.
                throw std::runtime_error("no network service of that name");
            }
            co_await source->setServiceEnabled(*service, true);
        } catch (const std::exception& error) {
            renewed = false;
            Log::error(QStringLiteral("Renewing DHCP on %1 failed: %2")
                           .arg(*serviceName, QString::fromUtf8(error.what())));
        }
    }
    // The wait applies after a failure as well, and is all that happens when no service was named.
    co_await QCoro::sleepFor(wait);
    co_return renewed;
}

std::optional<NetworkService>
SystemNetworkingManager::serviceToRenew(const QString& name, const QList<NetworkService>& services) const {
    std::optional<NetworkService> chosen;
    for (const NetworkService& service : services) {
        if (service.interface.interfaceName != name) {
            continue;
        }
        // The detected service wins wherever it stands in the list. Otherwise an enabled one
        // displaces a disabled earlier choice: of disabled A, enabled B and enabled C, B is
        // chosen. If all are disabled, the first stays.
        if (detectedInterface_ && service.interface == *detectedInterface_) {
            return service;
        }
        if (!chosen || (service.interface.isEnabled && !chosen->interface.isEnabled)) {
            chosen = service;
        }
    }
    return chosen;
}
