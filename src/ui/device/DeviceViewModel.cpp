/*
 * Copies the manager's configuration and the stored network interface into fields during
 * construction, and turns them into texts and title/data rows for QML. The getters work from these
 * fields alone, so they still answer after the manager is gone. Where no configuration can be had,
 * the fields take fallback values.
 */
#include "DeviceViewModel.h"

#include "UserSettingsManager.h"

#include <QVariantMap>

namespace {

const QString unknownText = QStringLiteral("Unknown");

// Leaves the data key out for a missing value, so a reader can tell unknown from an empty text.
QVariantMap row(const QString& title, const std::optional<QString>& data) {
    QVariantMap map{{QStringLiteral("title"), title}};
    if (data) {
        map.insert(QStringLiteral("data"), *data);
    }
    return map;
}

} // namespace

DeviceViewModel::DeviceViewModel(IDeviceManager* deviceManager, QObject* parent)
    : QObject(parent)
    , deviceManager_(deviceManager)
    , connectedInterface_(UserSettingsManager::shared().deviceInterface()) {
    updateFromConfiguration();
}

void DeviceViewModel::updateFromConfiguration() {
    // Each field reads the configuration afresh, as the manager may be gone between two reads.
    const auto configuration = [this]() -> std::optional<OrbelConfiguration> {
        const IDeviceManager* manager = deviceManager_.get();
        return manager ? manager->configuration() : std::nullopt;
    };

    auto current = configuration();
    // Without a configuration the Orbel counts as a gateway, so modelTypeText() gives "Fennic
    // Orbel" and kindWord() "Gateway".
    model_ = current ? current->info.orbelType : OrbelType::gateway;
    emit modelChanged();

    current = configuration();
    serialNumber_ = current ? current->info.serialNumber : unknownText;
    emit serialNumberChanged();

    current = configuration();
    softwareVersion_ = current ? current->info.softwareVersion.description() : unknownText;
    emit softwareVersionChanged();

    current = configuration();
    macAddresses_ =
        current ? current->info.macAddresses : OrbelMacAddresses{std::nullopt, std::nullopt, unknownText};
    emit macAddressesChanged();

    current = configuration();
    features_ = current ? current->features : OrbelFeatures::defaults();
    emit featuresChanged();

    connectedInterface_ = UserSettingsManager::shared().deviceInterface();
    emit connectedInterfaceChanged();
    // Comes last because the detail rows combine the type, serial number, version and MAC
    // addresses, which must all be stored before a reader rebuilds them.
    emit detailRowsChanged();
}

QString DeviceViewModel::modelTypeText() const {
    return isEndpoint() ? QStringLiteral("Tarnic Orbel") : QStringLiteral("Fennic Orbel");
}

QString DeviceViewModel::kindWord() const {
    return isEndpoint() ? QStringLiteral("Endpoint") : QStringLiteral("Gateway");
}

QString DeviceViewModel::gatewayImageName() const {
    return features_.wifi ? QStringLiteral("gateway") : QStringLiteral("gateway-nowifi");
}

QVariantList DeviceViewModel::detailRows() const {
    QVariantList rows{
        row(QStringLiteral("Model Type"), modelTypeText()),
        row(QStringLiteral("Serial Number"), serialNumber_),
        row(QStringLiteral("Software Version"), softwareVersion_),
    };
    // A missing address drops its whole row: with Ethernet only, the list has four rows.
    if (macAddresses_.wifi) {
        rows.append(row(QStringLiteral("Wi-Fi MAC Address"), macAddresses_.wifi));
    }
    if (macAddresses_.ethernet) {
        rows.append(row(QStringLiteral("Ethernet MAC Address"), macAddresses_.ethernet));
    }
    return rows;
}

QVariantList DeviceViewModel::interfaceRows() const {
    // Unlike the MAC addresses, a missing value here keeps its row: without an interface both
    // titles remain, each without data, and an interface lacking a router IP loses only that
    // value.
    const std::optional<QString> name =
        connectedInterface_ ? std::optional<QString>(connectedInterface_->interfaceName) : std::nullopt;
    const std::optional<QString> router = connectedInterface_ ? connectedInterface_->routerIp : std::nullopt;
    return {row(QStringLiteral("Name"), name), row(QStringLiteral("Router IP Address"), router)};
}
