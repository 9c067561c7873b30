#include "NetworkManagerWifiMonitor.h"

#include "DebugManager.h"
#include "NetworkManagerBusError.h"

#include <QPointer>

namespace {
using Bus = NetworkManagerBus;

constexpr uint wifiDevice = 2;
constexpr uint disconnected = 30;
constexpr uint firstConnecting = 40; // prepare, config, need auth, IP config, IP check, secondaries
constexpr uint lastConnecting = 90;
constexpr uint deviceActivated = 100;

QCoro::Task<QList<NetworkManagerWifiMonitor::Device>> readDevices(Bus bus) {
    const QVariantList listed =
        co_await bus.call(Bus::managerPath, Bus::managerInterface, QStringLiteral("GetDevices"));
    QList<QDBusPendingCall> calls;
    for (const QString& device : Bus::objectPaths(listed.value(0))) {
        calls.append(bus.startGetAll(device, Bus::deviceInterface));
    }
    QList<NetworkManagerWifiMonitor::Device> devices;
    for (const QDBusPendingCall& call : calls) {
        try {
            const QVariantMap properties = Bus::dictionary((co_await Bus::reply(call)).value(0));
            devices.append({properties.value(QStringLiteral("DeviceType")).toUInt(),
                            properties.value(QStringLiteral("State")).toUInt()});
        } catch (const NetworkManagerBusError&) {
            // removed since the list was read
        }
    }
    co_return devices;
}
} // namespace

NetworkManagerWifiMonitor::NetworkManagerWifiMonitor(NetworkManagerBus bus, QObject* parent)
    : IWifiPathMonitor(parent)
    , bus_(std::move(bus)) {
    pending_.setSingleShot(true);
    pending_.setInterval(0);
    connect(&pending_, &QTimer::timeout, this, [this] { readStatus(); });
}

void NetworkManagerWifiMonitor::start() {
    QDBusConnection bus = bus_.connection();
    if (bus.isConnected()) {
        const QString any;
        bus.connect(Bus::service, any, Bus::propertiesInterface, QStringLiteral("PropertiesChanged"), this,
                    SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
        bus.connect(Bus::service, any, Bus::deviceInterface, QStringLiteral("StateChanged"), this,
                    SLOT(scheduleRead()));
        bus.connect(Bus::service, Bus::managerPath, Bus::managerInterface, QStringLiteral("DeviceAdded"),
                    this, SLOT(scheduleRead()));
        bus.connect(Bus::service, Bus::managerPath, Bus::managerInterface, QStringLiteral("DeviceRemoved"),
                    this, SLOT(scheduleRead()));
        watcher_ = new QDBusServiceWatcher(Bus::service, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
                &NetworkManagerWifiMonitor::scheduleRead);
    }
    scheduleRead();
}

void NetworkManagerWifiMonitor::propertiesChanged(const QString& interface, const QVariantMap&,
                                                  const QStringList&) {
    if (interface == Bus::deviceInterface || interface == Bus::managerInterface) {
        scheduleRead();
    }
}

void NetworkManagerWifiMonitor::scheduleRead() {
    if (!pending_.isActive()) {
        pending_.start();
    }
}

WifiPathStatus NetworkManagerWifiMonitor::statusFromDevices(const QList<Device>& devices) {
    WifiPathStatus best = WifiPathStatus::unsatisfied;
    for (const Device& device : devices) {
        if (device.type != wifiDevice) {
            continue;
        }
        if (device.state == deviceActivated) {
            return WifiPathStatus::satisfied;
        }
        if (device.state == disconnected ||
            (device.state >= firstConnecting && device.state <= lastConnecting)) {
            best = WifiPathStatus::requiresConnection;
        }
    }
    return best;
}

QCoro::Task<void> NetworkManagerWifiMonitor::readStatus() {
    QPointer<NetworkManagerWifiMonitor> self(this);
    const quint64 generation = ++generation_;
    const Bus bus = bus_;
    QList<Device> devices;
    try {
        devices = co_await readDevices(bus);
    } catch (const NetworkManagerBusError& error) {
        Log::info(QStringLiteral("Cannot read the Wi-Fi devices' states: ") + error.text());
    }
    if (!self || generation != self->generation_) {
        co_return; // a newer reading is on its way
    }
    emit self->wifiPathChanged(statusFromDevices(devices));
}
