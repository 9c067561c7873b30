/*
 * Holds the list of network services, the selected one and its preferences, and turns them into
 * rows for QML. list() waits for the manager and passes the result to applyInterfaces(), which
 * replaces the list, ends a pending switch and settles the selection. Selecting a service loads
 * its preferences and stores them again. switchService() starts refreshTimer_, which leads back to
 * list(), so the shown state comes from a fresh list rather than from the switch itself.
 */
#include "DiscoverySettingsViewModel.h"

#include "LocalizedStrings.h"
#include "SystemNetworkingManager.h"
#include "UserSettingsManager.h"

#include <QTimer>

namespace {

bool isConnected(const NetworkInterface& service) {
    return service.routerIp.has_value();
}

bool isNotConnected(const NetworkInterface& service) {
    return service.isEnabled && !service.routerIp;
}

bool isInactive(const NetworkInterface& service) {
    return !service.isEnabled;
}

// The index is the service's position in the whole list, which QML hands back to selectService().
// Missing addresses become "N/A".
QVariantMap serviceMap(const NetworkService& service, int index) {
    const NetworkInterface& interface = service.interface;
    QVariantMap map{
        {QStringLiteral("index"), index},
        {QStringLiteral("interfaceName"), interface.interfaceName},
        {QStringLiteral("isEnabled"), interface.isEnabled},
        {QStringLiteral("isConnected"), interface.routerIp.has_value()},
        {QStringLiteral("symbol"), service.isWifi || interface.interfaceName == QStringLiteral("Wi-Fi")
                                       ? QStringLiteral("wifi")
                                       : QStringLiteral("network")},
        {QStringLiteral("routerIp"), interface.routerIp.value_or(QStringLiteral("N/A"))},
        {QStringLiteral("ipAddress"), interface.ipAddress.value_or(QStringLiteral("N/A"))},
    };
    return map;
}

} // namespace

DiscoverySettingsViewModel::DiscoverySettingsViewModel(SystemNetworkingManager& systemNetworkingManager,
                                                       DiscoverySettingsTimings timings, QObject* parent)
    : QObject(parent)
    , systemNetworkingManager_(systemNetworkingManager)
    , timings_(timings)
    , refreshTimer_(new QTimer(this)) {
    // One refresh for each start; starting it again while it runs begins the wait anew.
    refreshTimer_->setSingleShot(true);
    connect(refreshTimer_, &QTimer::timeout, this, &DiscoverySettingsViewModel::refreshInterfaces);
}

void DiscoverySettingsViewModel::refreshInterfaces() {
    list();
}

QCoro::Task<> DiscoverySettingsViewModel::list() {
    // The view model may be destroyed while the manager works, so its members are touched after
    // the co_await only if this pointer is still set.
    QPointer<DiscoverySettingsViewModel> self(this);
    SystemNetworkingManager* manager = &systemNetworkingManager_;
    const QList<NetworkService> services = co_await manager->listNetworkServices();
    if (self) {
        self->applyInterfaces(services);
    }
}

void DiscoverySettingsViewModel::applyInterfaces(const QList<NetworkService>& services) {
    // Stored before the signal, because the row getters that QML calls in response read
    // interfaces_.
    interfaces_ = services;
    emit interfacesChanged();
    setIsSwitching(false);
    std::optional<NetworkService> selection;
    // The copy from the new list replaces the old one, so its addresses and enabled state are
    // current. If the selected name is gone, the selection becomes empty; the router and
    // first-service choices apply only when nothing was selected before.
    if (selectedInterface_) {
        for (const NetworkService& service : services) {
            if (service.interface.interfaceName == selectedInterface_->interface.interfaceName) {
                selection = service;
                break;
            }
        }
    } else {
        for (const NetworkService& service : services) {
            if (service.interface.routerIp) {
                selection = service;
                break;
            }
        }
        if (!selection && !services.isEmpty()) {
            selection = services.first();
        }
    }
    setSelectedInterface(selection);
}

void DiscoverySettingsViewModel::setSelectedInterface(const std::optional<NetworkService>& service) {
    // Must be set before the preferences are, since those are saved under the selected service's
    // name; the other way round they would overwrite the previous service's. With no service,
    // preferences_ keeps its last values.
    selectedInterface_ = service;
    emit selectedInterfaceChanged();
    if (selectedInterface_) {
        setSelectedInterfacePreferences(
            UserSettingsManager::shared().interfacePreferences(selectedInterface_->interface.interfaceName));
    }
}

void DiscoverySettingsViewModel::setSelectedInterfacePreferences(
    const NetworkInterfacePreferences& preferences) {
    preferences_ = preferences;
    emit selectedInterfacePreferencesChanged();
    // Without a selection there is no name to save under, so the change stays in memory.
    if (selectedInterface_) {
        UserSettingsManager::shared().setInterfacePreferences(preferences_,
                                                              selectedInterface_->interface.interfaceName);
    }
}

void DiscoverySettingsViewModel::setShouldScan(bool value) {
    // Changes a copy of the whole set, so the other preferences are written back as they were.
    NetworkInterfacePreferences preferences = preferences_;
    preferences.shouldScan = value;
    setSelectedInterfacePreferences(preferences);
}

void DiscoverySettingsViewModel::selectService(int index) {
    // An index outside the current list is ignored and the selection stays.
    if (index >= 0 && index < interfaces_.size()) {
        setSelectedInterface(interfaces_.at(index));
    }
}

QVariantList DiscoverySettingsViewModel::services(bool (*belongs)(const NetworkInterface&)) const {
    QVariantList rows;
    for (int index = 0; index < interfaces_.size(); ++index) {
        if (belongs(interfaces_.at(index).interface)) {
            // Rows keep their index in the full list: if the first and third of three services
            // belong, their rows carry 0 and 2, not 0 and 1.
            rows.append(serviceMap(interfaces_.at(index), index));
        }
    }
    return rows;
}

QVariantList DiscoverySettingsViewModel::connectedServices() const {
    return services(isConnected);
}

QVariantList DiscoverySettingsViewModel::notConnectedServices() const {
    return services(isNotConnected);
}

QVariantList DiscoverySettingsViewModel::inactiveServices() const {
    return services(isInactive);
}

int DiscoverySettingsViewModel::selectedIndex() const {
    if (!selectedInterface_) {
        return -1;
    }
    for (int i = 0; i < interfaces_.size(); ++i) {
        // Compares ids, while applyInterfaces() finds the selection again by name.
        if (interfaces_.at(i).id == selectedInterface_->id) {
            return i;
        }
    }
    return -1;
}

QVariantMap DiscoverySettingsViewModel::selectedInterfaceMap() const {
    if (!selectedInterface_) {
        return {};
    }
    return serviceMap(*selectedInterface_, selectedIndex());
}

void DiscoverySettingsViewModel::setSelectedInterfaceEnabled(bool enabled) {
    if (!selectedInterface_ || isSwitching_) {
        return;
    }
    switchService(*selectedInterface_, enabled);
}

// The service is taken by value so that it lives in the coroutine: the selection it came from may
// be replaced before the manager answers.
QCoro::Task<> DiscoverySettingsViewModel::switchService(NetworkService service, bool enabled) {
    QPointer<DiscoverySettingsViewModel> self(this);
    SystemNetworkingManager* manager = &systemNetworkingManager_;
    setError(std::nullopt);
    // Set before waiting, so a second switch is turned away by setSelectedInterfaceEnabled()
    // meanwhile.
    setIsSwitching(true);
    const bool switched = co_await manager->setNetworkServiceEnabled(service, enabled);
    if (!self) {
        co_return;
    }
    if (!switched) {
        const QString key = enabled ? QStringLiteral("\"%@\" could not be made active.")
                                    : QStringLiteral("\"%@\" could not be made inactive.");
        const QString fallback = enabled ? QStringLiteral("\"%1\" could not be made active.")
                                         : QStringLiteral("\"%1\" could not be made inactive.");
        self->setError(localizedString(QStringLiteral("Localizable"), key, fallback)
                           .arg(service.interface.interfaceName));
    }
    // Started after a refused switch too: only applyInterfaces() clears isSwitching_, so without
    // this refresh further switches could stay blocked.
    self->refreshTimer_->start(self->timings_.refreshAfterSwitch);
}

void DiscoverySettingsViewModel::clearError() {
    setError(std::nullopt);
}

void DiscoverySettingsViewModel::setIsSwitching(bool value) {
    isSwitching_ = value;
    emit isSwitchingChanged();
}

void DiscoverySettingsViewModel::setError(const std::optional<QString>& message) {
    error_ = message;
    emit errorChanged();
}
