#pragma once

#include "MenuEntry.h"

#include "BlockedIP.h"
#include "DeviceState.h"
#include "HaverelState.h"
#include "SoftwareUpdateState.h"

#include <QDateTime>

#include <functional>

class IDeviceManager;
class INetworkManager;

// Builds the status menu as plain data from the managers' state, read when a build runs.
//
// Signed in, the full menu: a software-update row, the warnings, the connection section, the
// Wi-Fi section and the footer. In every other device state: one line for the state, then the
// footer. The Orbel is taken to have Wi-Fi until its configuration says otherwise.
class MenuModelBuilder {
public:
    struct Context {
        std::function<bool()> showWifiNetworksWhenEthernetConnected; // the user's setting
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
        QString appVersion;
    };

    MenuModelBuilder(const IDeviceManager& deviceManager, const INetworkManager& networkManager,
                     Context context);

    MenuModel fullMenu() const;
    // The menu of a device state other than signed in; signed in gives the footer alone, until
    // the next full build.
    MenuModel deviceStateMenu(const DeviceState& state) const;

    // The rows, each a separate piece so the tests can read them one by one.
    MenuModel statusSection() const;
    MenuModel connectionSection() const;
    MenuModel wifiNetworksSection() const;
    MenuModel footerSection() const;
    MenuEntry brandingEntry() const;

    static MenuEntry softwareUpdateEntry(SoftwareUpdateState state);
    static MenuEntry blockedAddressEntry(const BlockedIP& latest, const QDateTime& now);
    static MenuEntry ethernetEntry(bool connected);
    static MenuEntry haverelEntry(HaverelState state, const std::optional<QString>& yorvIp);
    static MenuEntry wifiEntry(const WifiNetwork& network);
    static MenuEntry errorEntry(const DeviceState& errorState);

private:
    bool orbelHasWifi() const;
    bool showsWifiSection() const;

    const IDeviceManager& deviceManager_;
    const INetworkManager& networkManager_;
    Context context_;
};
