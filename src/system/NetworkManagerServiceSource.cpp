/*
 * Lists NetworkManager's connection profiles as network services and switches them, or Wi-Fi as a
 * whole. listServices asks for the profiles and the active connections together, fetches each
 * profile's settings, and joins them with the addresses found by activeAddresses, using the
 * profile's object path as the key. That path is also the service's id, which setServiceEnabled
 * later needs to find the profile again. Listing logs bus errors and gives an empty list, while
 * the switching methods let them reach the caller.
 */
#include "NetworkManagerServiceSource.h"

#include "DebugManager.h"
#include "NetworkManagerBusError.h"

#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QHash>
#include <QRegularExpression>

namespace {
using Bus = NetworkManagerBus;

constexpr uint activating = 1;
constexpr uint activated = 2;

// An entry with both members empty still counts: being in the result at all is what marks a
// profile as enabled.
struct Addresses {
    std::optional<QString> ipAddress;
    std::optional<QString> routerIp;
};

std::optional<QString> nonEmpty(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// The object path of the profile that a service's id names; refused when it is no object path.
QDBusObjectPath profilePath(const QString& id) {
    // Accepts "/a/b_1" and refuses "", "a" and "/a/". The bare "/" matches as well, so it is
    // tested apart: NetworkManager uses it for no object.
    static const QRegularExpression valid(QStringLiteral("^/([A-Za-z0-9_]+(/[A-Za-z0-9_]+)*)?$"));
    if (!valid.match(id).hasMatch() || id == Bus::noObject) {
        throw NetworkManagerBusError(QStringLiteral("org.freedesktop.NetworkManager.UnknownConnection"),
                                     QStringLiteral("The network service has no connection profile"));
    }
    return QDBusObjectPath(id);
}

// The IPv4 configuration of every active or activating connection, by the path of its profile.
QCoro::Task<QHash<QString, Addresses>> activeAddresses(Bus bus, QDBusPendingCall activeList) {
    const QVariantList listed = co_await Bus::reply(activeList);
    const QStringList actives = Bus::objectPaths(listed.value(0).value<QDBusVariant>().variant());
    // All requests go out before the first reply is awaited, so their waiting times overlap
    // instead of adding up.
    QList<QDBusPendingCall> activeCalls;
    for (const QString& active : actives) {
        activeCalls.append(bus.startGetAll(active, Bus::activeInterface));
    }
    QList<QString> profiles;
    // profiles and configCalls run in step: index i means the same connection in both. Each pass
    // either skips before both appends or makes both.
    QList<std::optional<QDBusPendingCall>> configCalls; // none: no IPv4 configuration (yet)
    for (const QDBusPendingCall& call : activeCalls) {
        QVariantMap active;
        try {
            active = Bus::dictionary((co_await Bus::reply(call)).value(0));
        } catch (const NetworkManagerBusError&) {
            continue; // ended since the list was read
        }
        const uint state = active.value(QStringLiteral("State")).toUInt();
        // A connection in another state, such as one shutting down, is left out, so its profile
        // shows as disabled.
        if (state != activating && state != activated) {
            continue;
        }
        profiles.append(Bus::objectPath(active.value(QStringLiteral("Connection"))));
        const QString config = Bus::objectPath(active.value(QStringLiteral("Ip4Config")));
        std::optional<QDBusPendingCall> configCall;
        if (!config.isEmpty() && config != Bus::noObject) {
            configCall = bus.startGetAll(config, Bus::ip4ConfigInterface);
        }
        configCalls.append(configCall);
    }
    QHash<QString, Addresses> result;
    for (qsizetype i = 0; i < profiles.size(); ++i) {
        QVariantMap config;
        // Without a request, or when it fails, config stays empty and so do both addresses, yet
        // the profile is still inserted below.
        if (configCalls[i]) {
            try {
                config = Bus::dictionary((co_await Bus::reply(*configCalls[i])).value(0));
            } catch (const NetworkManagerBusError&) {
                // gone since it was named: enabled, without addresses
            }
        }
        Addresses addresses;
        const QList<QVariantMap> addressData = Bus::dictionaries(config.value(QStringLiteral("AddressData")));
        // Only the first address is kept when the configuration lists several.
        if (!addressData.isEmpty()) {
            addresses.ipAddress = nonEmpty(addressData.first().value(QStringLiteral("address")).toString());
        }
        addresses.routerIp = nonEmpty(config.value(QStringLiteral("Gateway")).toString());
        // insert overwrites, so if two active connections share a profile, the later one's
        // addresses stay.
        result.insert(profiles[i], addresses);
    }
    co_return result;
}

QCoro::Task<QList<NetworkService>> listServices(Bus bus) {
    const QDBusPendingCall listing =
        bus.start(Bus::settingsPath, Bus::settingsInterface, QStringLiteral("ListConnections"));
    // Sent before the first co_await, so it is under way while the profile list is being read.
    const QDBusPendingCall activeList =
        bus.start(Bus::managerPath, Bus::propertiesInterface, QStringLiteral("Get"),
                  {Bus::managerInterface, QStringLiteral("ActiveConnections")});
    // An error here leaves the function and no services are listed; an error for a single profile
    // further down costs only that profile.
    const QStringList profiles = Bus::objectPaths((co_await Bus::reply(listing)).value(0));
    QList<QDBusPendingCall> settingsCalls;
    for (const QString& profile : profiles) {
        settingsCalls.append(bus.start(profile, Bus::connectionInterface, QStringLiteral("GetSettings")));
    }
    const QHash<QString, Addresses> active = co_await activeAddresses(bus, activeList);

    QList<NetworkService> services;
    for (qsizetype i = 0; i < profiles.size(); ++i) {
        NetworkManagerSettings settings;
        try {
            settings = Bus::settings((co_await Bus::reply(settingsCalls[i])).value(0));
        } catch (const NetworkManagerBusError& error) {
            Log::warning(
                QStringLiteral("Skipping the connection profile %1: %2").arg(profiles[i], error.text()));
            continue;
        }
        const QVariantMap connection = settings.value(QStringLiteral("connection"));
        const QString name = connection.value(QStringLiteral("id")).toString();
        // The profile's id serves as interfaceName, so a profile without one is not listed.
        if (name.isEmpty()) {
            Log::warning(
                QStringLiteral("Skipping the connection profile %1: it has no name").arg(profiles[i]));
            continue;
        }
        NetworkService service;
        service.id = profiles[i];
        service.isWifi = connection.value(QStringLiteral("type")).toString() == Bus::wifiType;
        service.interface.interfaceName = name;
        const auto found = active.constFind(profiles[i]);
        service.interface.isEnabled = found != active.constEnd();
        if (service.interface.isEnabled) {
            service.interface.ipAddress = found->ipAddress;
            service.interface.routerIp = found->routerIp;
        }
        services.append(service);
    }
    co_return services;
}

// The active connection of a profile; throws when the profile is not active.
QCoro::Task<QString> activeConnectionOf(Bus bus, QString profile) {
    // Failing to read this list throws, whereas failing to read one entry below only skips that
    // entry.
    const QVariant listed =
        co_await bus.property(Bus::managerPath, Bus::managerInterface, QStringLiteral("ActiveConnections"));
    const QStringList actives = Bus::objectPaths(listed);
    QList<QDBusPendingCall> calls;
    for (const QString& active : actives) {
        calls.append(bus.start(active, Bus::propertiesInterface, QStringLiteral("Get"),
                               {Bus::activeInterface, QStringLiteral("Connection")}));
    }
    for (qsizetype i = 0; i < actives.size(); ++i) {
        try {
            const QVariantList reply = co_await Bus::reply(calls[i]);
            // The state is not looked at, so a connection still starting or already ending matches
            // too.
            if (Bus::objectPath(reply.value(0).value<QDBusVariant>().variant()) == profile) {
                co_return QString(actives[i]);
            }
        } catch (const NetworkManagerBusError&) {
            // ended since the list was read
        }
    }
    throw NetworkManagerBusError(QStringLiteral("org.freedesktop.NetworkManager.ConnectionNotActive"),
                                 QStringLiteral("The network service is not active"));
}
} // namespace

NetworkManagerServiceSource::NetworkManagerServiceSource(NetworkManagerBus bus)
    : bus_(std::move(bus)) {}

QCoro::Task<QList<NetworkService>> NetworkManagerServiceSource::networkServices() {
    // A copy in the coroutine's own frame, so the awaited work does not depend on bus_ staying
    // alive.
    const Bus bus = bus_;
    try {
        co_return co_await listServices(bus);
    } catch (const NetworkManagerBusError& error) {
        if (error.isServiceMissing()) {
            Log::warning(
                QStringLiteral("NetworkManager is not running, so no network services are listed (%1)")
                    .arg(error.text()));
        } else {
            Log::warning(QStringLiteral("Listing network services failed: ") + error.text());
        }
    }
    co_return QList<NetworkService>{};
}

QCoro::Task<void> NetworkManagerServiceSource::setServiceEnabled(NetworkService service, bool enabled) {
    const Bus bus = bus_;
    const QDBusObjectPath profile = profilePath(service.id);
    if (enabled) {
        // The device and the specific object are both given as "/", which leaves the choice to
        // NetworkManager.
        const QDBusObjectPath none(Bus::noObject);
        const QVariantList arguments{QVariant::fromValue(profile), QVariant::fromValue(none),
                                     QVariant::fromValue(none)};
        co_await bus.call(Bus::managerPath, Bus::managerInterface, QStringLiteral("ActivateConnection"),
                          arguments, Bus::changeTimeout);
        co_return;
    }
    // DeactivateConnection wants the active connection's path, not the profile's, so it is looked
    // up first. A profile that is not active makes this throw.
    const QString active = co_await activeConnectionOf(bus, profile.path());
    const QVariantList arguments{QVariant::fromValue(QDBusObjectPath(active))};
    co_await bus.call(Bus::managerPath, Bus::managerInterface, QStringLiteral("DeactivateConnection"),
                      arguments, Bus::changeTimeout);
}

// Switches Wi-Fi as a whole rather than one profile; a refusal is thrown to the caller.
QCoro::Task<void> NetworkManagerServiceSource::turnWifiOff() {
    const Bus bus = bus_;
    co_await bus.setProperty(Bus::managerPath, Bus::managerInterface, QStringLiteral("WirelessEnabled"),
                             false);
}
