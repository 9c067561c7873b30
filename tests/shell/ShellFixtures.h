/*
 * Builds the inputs for menu tests and the footer lines to compare their results with. The helpers
 * fill in only the fields they are given or fix themselves and leave the rest at their defaults.
 * Time and app version are constants, which keeps the expected text the same on whatever day the
 * tests run.
 */
#pragma once

#include "ShellFakes.h"

#include "MenuModelBuilder.h"
#include "ShellEnvironment.h"

#include <QDateTime>

// Networks, connections and configurations for the menu tests.
namespace ShellFixtures {
// One network seen through one access point at that level.
inline WifiNetwork network(const QString& ssid, qint64 level, bool secured = true,
                           std::optional<qint64> id = {}, bool connected = false) {
    const AccessPoint accessPoint{SignalStrength::fromLevel(level), ssid, secured};
    WifiNetwork result{ssid, id, QList<AccessPoint>{accessPoint}, std::nullopt};
    // The connected access point is a copy of the network's only one; otherwise it stays empty.
    if (connected) {
        result.connectedAccessPoint = accessPoint;
    }
    return result;
}

// Takes the network as it is: for one with a connected access point, pass a network() built with
// connected set to true.
inline Connection wifiConnection(const WifiNetwork& joined) {
    Connection connection;
    connection.wifi = WirelessConnection{joined, {}};
    return connection;
}

inline OrbelConfiguration configuration(bool wifi = true, bool cloud = true) {
    OrbelConfiguration result;
    result.isCloudConnected = cloud;
    result.features.wifi = wifi;
    result.info.serialNumber = QStringLiteral("YV-0042");
    // The type is given twice, here and to the software version below; keep the two the same.
    result.info.orbelType = OrbelType::gateway;
    result.info.softwareVersion = OrbelSoftwareVersion(QStringLiteral("2.10.3-7"), OrbelType::gateway);
    return result;
}

// A fixed "now": 14 December 2026, 12:00 UTC.
inline QDateTime now() {
    return QDateTime(QDate(2026, 12, 14), QTime(12, 0), Qt::UTC);
}

// The environment of a tray menu exported to a host: the fixed now, Wi-Fi rows beside Ethernet, the
// app version 0.1.0.
inline ShellEnvironment exportedMenuEnvironment() {
    ShellEnvironment environment;
    environment.now = &now;
    environment.showWifiNetworksWhenEthernetConnected = [] { return true; };
    environment.appVersion = QStringLiteral("0.1.0");
    return environment;
}

// Keeps the fakes and the setting together, so a test can change them and build a menu from them.
struct MenuState {
    FakeDeviceManager device;
    FakeNetworkManager network;
    bool showWifiWhenWired = false;

    MenuModelBuilder builder() {
        MenuModelBuilder::Context context;
        // Captures this and reads the flag at each call, so a later change to showWifiWhenWired is
        // seen by a builder made earlier. The MenuState must therefore outlive the builder and
        // stay where it is.
        context.showWifiNetworksWhenEthernetConnected = [this] { return showWifiWhenWired; };
        context.now = &ShellFixtures::now;
        context.appVersion = QStringLiteral("0.1.0");
        return MenuModelBuilder(device, network, context);
    }
};

// The branding line holds the version that builder() sets and the year of now(); check it when
// either changes. The list is built on first use and lives until the program ends, so the
// reference stays valid.
inline const QStringList& signedOutFooter() {
    static const QStringList lines{
        QStringLiteral("branding Orbel Client v0.1.0 | \u00A9 2026 Yorv [HeaderLogoText] (disabled)"),
        QStringLiteral("---"),
        QStringLiteral("command Settings... -> showSettings"),
        QStringLiteral("---"),
        QStringLiteral("command Quit Yorv -> quit"),
    };
    return lines;
}

// Differs from the signed-out footer by the Threat Protection and Sign Out commands; the lines
// they share are written out in both lists and have to be changed together.
inline const QStringList& signedInFooter() {
    static const QStringList lines{
        QStringLiteral("branding Orbel Client v0.1.0 | \u00A9 2026 Yorv [HeaderLogoText] (disabled)"),
        QStringLiteral("---"),
        QStringLiteral("command Threat Protection -> showIPBlocking"),
        QStringLiteral("command Settings... -> showSettings"),
        QStringLiteral("---"),
        QStringLiteral("command Sign Out -> signOut"),
        QStringLiteral("command Quit Yorv -> quit"),
    };
    return lines;
}
} // namespace ShellFixtures
