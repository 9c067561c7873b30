/*
 * Turns what the device and network managers report into a menu of plain rows. The fullMenu method
 * joins the update row and the status, connection, Wi-Fi and footer sections; deviceStateMenu puts
 * a short message for one device state above the same footer. The status, connection and Wi-Fi
 * sections end with their own separator when they have rows, so they can be joined without further
 * checks. The managers are asked again on each build and nothing is kept between builds, so a
 * change of state shows once the menu is built anew.
 */
#include "MenuModelBuilder.h"

#include "BrandingInfo.h"
#include "IDeviceManager.h"
#include "INetworkManager.h"
#include "LocalizedStrings.h"
#include "ShellStrings.h"

#include "DeviceDate.h"

using Kind = MenuEntry::Kind;

namespace {
// Builds a warning row for statusSection. Leaving out the action makes it a plain notice.
MenuEntry warning(const QString& title, const QString& subtitle, const QString& symbol, MenuTint tint,
                  MenuAction action = MenuAction::none) {
    MenuEntry entry;
    entry.kind = Kind::warning;
    entry.title = title;
    entry.subtitle = subtitle;
    entry.icon = symbol;
    entry.tint = tint;
    entry.action = action;
    // The row can be clicked exactly when it has something to do, so a warning without an action
    // is disabled.
    entry.enabled = action != MenuAction::none;
    return entry;
}

// The subtitle word for a state, used by haverelEntry when it has no address to show.
QString haverelWord(HaverelState state) {
    switch (state) {
    case HaverelState::failed:
        return QStringLiteral("Failed");
    case HaverelState::disabled:
        return QStringLiteral("Disabled");
    case HaverelState::connected:
        return QStringLiteral("Connected");
    case HaverelState::connecting:
        return QStringLiteral("Connecting");
    case HaverelState::disconnected:
        return QStringLiteral("Disconnected");
    case HaverelState::unknown:
        return QStringLiteral("Unknown");
    }
    return {};
}

MenuTint haverelTint(HaverelState state) {
    switch (state) {
    case HaverelState::connected:
        return MenuTint::green;
    case HaverelState::connecting:
        return MenuTint::yellow;
    // Failed, disabled, disconnected and unknown all land here, as would a state added later.
    default:
        return MenuTint::red;
    }
}
} // namespace

MenuModelBuilder::MenuModelBuilder(const IDeviceManager& deviceManager, const INetworkManager& networkManager,
                                   Context context)
    : deviceManager_(deviceManager)
    , networkManager_(networkManager)
    , context_(std::move(context)) {}

// Tells whether the device offers Wi-Fi. An absent configuration counts as yes, so the Wi-Fi rows
// stay until a configuration says the feature is missing.
bool MenuModelBuilder::orbelHasWifi() const {
    const auto configuration = deviceManager_.configuration();
    return !configuration || configuration->features.wifi;
}

// Decides whether fullMenu lists networks. A device without Wi-Fi never does; with a cable
// connected the user's setting decides; without a cable the setting is not asked.
bool MenuModelBuilder::showsWifiSection() const {
    if (!orbelHasWifi()) {
        return false;
    }
    const bool wired = networkManager_.currentConnection().ethernet.has_value();
    return !wired || context_.showWifiNetworksWhenEthernetConnected();
}

MenuModel MenuModelBuilder::fullMenu() const {
    MenuModel menu;
    // Read once, so the row built below matches the state tested here and softwareUpdateEntry is
    // not called with none.
    const SoftwareUpdateState update = deviceManager_.softwareUpdateState();
    if (update != SoftwareUpdateState::none) {
        menu << softwareUpdateEntry(update);
    }
    // The order of these calls is the order on screen. Either section may be empty, and then adds
    // no rows at all.
    menu << statusSection() << connectionSection();
    if (showsWifiSection()) {
        menu << wifiNetworksSection();
    }
    menu << footerSection();
    return menu;
}

// Builds the menu for the state passed in. Except when signed in, it is a message, sometimes with
// a command, then a separator and the footer.
MenuModel MenuModelBuilder::deviceStateMenu(const DeviceState& state) const {
    MenuModel menu;
    // Adds a disabled line whose text is looked up by the key.
    const auto line = [&menu](const QString& key) { menu << MenuEntry::label(ShellStrings::menuItem(key)); };
    switch (state.kind()) {
    case DeviceState::connectedAuthenticated:
        // Returns early because there is no message to show; going on to the end would put a
        // separator at the top of the menu.
        return footerSection();
    case DeviceState::connectedNotAuthenticated:
        // The one instruction a signed-out user gets acts, so that tray hosts draw it as a row to
        // follow (they draw a disabled row faint): it brings the setup window.
        menu << MenuEntry::command(ShellStrings::menuItem(QStringLiteral("completeSignIn")),
                                   MenuAction::showOnboarding);
        break;
    case DeviceState::detected:
        line(QStringLiteral("detected"));
        break;
    case DeviceState::initializing:
    case DeviceState::initialized:
        line(QStringLiteral("initializing"));
        break;
    case DeviceState::disconnected:
        line(QStringLiteral("deviceDisconnected"));
        // This is the one state whose message is followed by a rescan command.
        menu << MenuEntry::command(ShellStrings::menuItem(QStringLiteral("rescan")), MenuAction::rescan);
        break;
    case DeviceState::rebootRequired:
        line(QStringLiteral("rebootRequired"));
        break;
    case DeviceState::rebooting:
        line(QStringLiteral("rebooting"));
        break;
    case DeviceState::error:
        menu << errorEntry(state);
        break;
    }
    menu << MenuEntry::separator() << footerSection();
    return menu;
}

// Gathers the warnings first and adds heading and separator afterwards, so that a menu without
// warnings has no empty section. The rows keep the order of the checks: cloud, captive portal,
// network warnings, blocked address.
MenuModel MenuModelBuilder::statusSection() const {
    MenuModel warnings;
    const auto configuration = deviceManager_.configuration();
    // The cloud warning needs a known configuration and a connected network. While the network
    // itself is not connected, a missing cloud connection is not reported here.
    if (configuration && !configuration->isCloudConnected &&
        networkManager_.networkState().kind() == NetworkState::Kind::connected) {
        warnings << warning(QStringLiteral("Not Connected to Yorv Cloud"),
                            QStringLiteral("You may experience difficulties."),
                            QStringLiteral("icloud.slash"), MenuTint::orange);
    }
    switch (networkManager_.captivePortalMode()) {
    case CaptivePortalMode::active:
        warnings << warning(QStringLiteral("Network Sign-In Required"),
                            QStringLiteral("Click to open the sign-in portal in your browser"),
                            QStringLiteral("key.radiowaves.forward"), MenuTint::orange,
                            MenuAction::openCaptivePortal);
        break;
    case CaptivePortalMode::unsupported:
        // No action is passed, so unlike the active portal's row this one is disabled.
        warnings << warning(QStringLiteral("Unsupported Network Sign-In"),
                            QStringLiteral("You won't be able to connect to this network"),
                            QStringLiteral("key.radiowaves.forward.slash"), MenuTint::orange);
        break;
    case CaptivePortalMode::inactive:
        break;
    }
    // One row is added per reported warning, in the manager's order. Whatever is not a policy
    // denial reads as missing internet access.
    for (const NetworkWarning item : networkManager_.networkWarnings()) {
        if (item == NetworkWarning::internetDeniedByPolicy) {
            warnings << warning(QStringLiteral("Internet Denied by Policy"),
                                QStringLiteral("If this is a mistake, contact your administrator."),
                                QStringLiteral("network.slash"), MenuTint::red);
        } else {
            warnings << warning(QStringLiteral("No Internet Access"), {}, QStringLiteral("exclamationmark"),
                                MenuTint::orange);
        }
    }
    const QList<BlockedIP> blocked = networkManager_.blockedIPs();
    if (!blocked.isEmpty()) {
        // Just the first entry gets a row, however many there are. It is passed on as the latest,
        // so this relies on the manager putting the newest first.
        warnings << blockedAddressEntry(blocked.first(), context_.now());
    }
    if (warnings.isEmpty()) {
        return {};
    }
    MenuModel section{MenuEntry::label(ShellStrings::menuItem(QStringLiteral("warnings")))};
    section << warnings << MenuEntry::separator();
    return section;
}

// Shows what is connected now, with four outcomes: a cable and perhaps Wi-Fi, Wi-Fi alone, a "not
// connected" Ethernet row for a device without Wi-Fi, or nothing when a device with Wi-Fi has no
// connection.
MenuModel MenuModelBuilder::connectionSection() const {
    const Connection connection = networkManager_.currentConnection();
    MenuModel section;
    if (connection.wifi || connection.ethernet) {
        section << MenuEntry::label(ShellStrings::menuItem(QStringLiteral("connectedLabel")));
        if (connection.ethernet) {
            section << ethernetEntry(true);
        }
        // Wi-Fi is left out only when a cable is connected and the setting is off, the same rule
        // as in showsWifiSection, so the joined network and the list of others hide together. With
        // Wi-Fi alone the row appears whatever the setting.
        if (connection.wifi && !(connection.ethernet && !context_.showWifiNetworksWhenEthernetConnected())) {
            section << wifiEntry(connection.wifi->network);
        }
        // Sits inside the connected branch, so the overlay gets no row while both Wi-Fi and
        // Ethernet are absent, whatever its state.
        if (haverelStateIsActive(connection.haverelState)) {
            section << haverelEntry(connection.haverelState, connection.yorvIp);
        }
        section << MenuEntry::separator();
    } else if (!orbelHasWifi()) {
        // Without Wi-Fi the cable is the device's way to connect, so its absence is shown rather
        // than left blank.
        section << ethernetEntry(false) << MenuEntry::separator();
    }
    return section;
}

// Lists known networks, then strong unknown ones, and puts the weak unknown ones into a submenu.
// The joined network gets no row here, as connectionSection shows it.
MenuModel MenuModelBuilder::wifiNetworksSection() const {
    const NetworkCategories categories = networkManager_.networkCategories();
    const bool scanning = networkManager_.isScanningForNetworks();
    MenuModel section;
    // The "no visible networks" line needs all four categories empty and no scan running, since a
    // scan may still find some. A joined network alone is enough to suppress it.
    if (!categories.connected && categories.known.isEmpty() && categories.unknownStrong.isEmpty() &&
        categories.unknownWeak.isEmpty() && !scanning) {
        section << MenuEntry::label(ShellStrings::menuItem(QStringLiteral("noVisibleNetworks")));
    }
    if (!categories.known.isEmpty()) {
        section << MenuEntry::label(ShellStrings::menuItem(QStringLiteral("knownLabel")));
        for (const WifiNetwork& network : categories.known) {
            section << wifiEntry(network);
        }
        section << MenuEntry::separator();
    }
    if (!categories.unknownStrong.isEmpty()) {
        // During a scan the heading changes while the networks found so far stay listed below it.
        section << MenuEntry::label(ShellStrings::menuItem(scanning ? QStringLiteral("availableScanningLabel")
                                                                    : QStringLiteral("availableLabel")));
        for (const WifiNetwork& network : categories.unknownStrong) {
            section << wifiEntry(network);
        }
        section << MenuEntry::separator();
    }
    // The submenu is added even without weak networks, because it also holds the command for
    // joining a hidden one.
    MenuEntry others;
    others.kind = Kind::submenu;
    others.title = ShellStrings::menuItem(QStringLiteral("otherNetworks"));
    others.enabled = true;
    for (const WifiNetwork& network : categories.unknownWeak) {
        others.children << wifiEntry(network);
    }
    others.children << MenuEntry::separator()
                    << MenuEntry::command(ShellStrings::menuItem(QStringLiteral("connectHiddenNetwork")),
                                          MenuAction::showHiddenNetworkConnectWindow);
    section << others << MenuEntry::separator();
    return section;
}

MenuEntry MenuModelBuilder::brandingEntry() const {
    MenuEntry entry;
    entry.kind = Kind::branding;
    entry.lines = BrandingInfo::lines(deviceManager_.configuration(), context_.appVersion);
    // Safe on any input, because the list always starts with the app's version. The row opens on
    // this text.
    entry.title = entry.lines.first();
    // The time comes from the context instead of the system clock and is turned into local time
    // first, so the year changes at local midnight.
    entry.subtitle = BrandingInfo::makerLine(context_.now().toLocalTime().date());
    entry.icon = QStringLiteral("HeaderLogoText");
    return entry;
}

MenuModel MenuModelBuilder::footerSection() const {
    // Asked of the manager here, not taken from the state deviceStateMenu was given. It decides
    // about two rows, threat protection and sign-out; settings and quit are there either way.
    const bool signedIn = deviceManager_.deviceState().kind() == DeviceState::connectedAuthenticated;
    MenuModel footer{brandingEntry(), MenuEntry::separator()};
    if (signedIn) {
        footer << MenuEntry::command(ShellStrings::menuItem(QStringLiteral("threatProtection")),
                                     MenuAction::showIPBlocking);
    }
    footer << MenuEntry::command(ShellStrings::menuItem(QStringLiteral("settings")), MenuAction::showSettings)
           << MenuEntry::separator();
    if (signedIn) {
        footer << MenuEntry::command(ShellStrings::menuItem(QStringLiteral("signOut")), MenuAction::signOut);
    }
    footer << MenuEntry::command(ShellStrings::menuItem(QStringLiteral("quit")), MenuAction::quit);
    return footer;
}

// Describes an update's progress or failure. While downloading or installing the row is disabled
// and has no action; a failure replaces the icon and adds the dismiss.
MenuEntry MenuModelBuilder::softwareUpdateEntry(SoftwareUpdateState state) {
    MenuEntry entry;
    entry.kind = Kind::softwareUpdate;
    entry.icon = QStringLiteral("arrow.triangle.2.circlepath"); // a still picture of progress
    switch (state) {
    case SoftwareUpdateState::downloading:
        entry.title = QStringLiteral("Downloading Software Update");
        entry.subtitle = QStringLiteral("The update will begin to install automatically.");
        break;
    case SoftwareUpdateState::installing:
        entry.title = QStringLiteral("Installing Software Update");
        entry.subtitle = QStringLiteral("Your Orbel will reboot in a few moments...");
        break;
    case SoftwareUpdateState::failed:
        entry.title = QStringLiteral("Software Update Failed");
        entry.subtitle = QStringLiteral("Yorv will try the update again in a little while.");
        entry.icon = QStringLiteral("exclamationmark.circle.fill");
        // The dismiss goes to the row's own button; the row's main action stays none.
        entry.accessoryAction = MenuAction::dismissSoftwareUpdate;
        entry.enabled = true; // so that the dismiss can be reached (also as a plain line)
        break;
    // Would leave a row with an icon and no text; fullMenu tests for this state before calling.
    case SoftwareUpdateState::none:
        break;
    }
    return entry;
}

// Describes one blocked address, with its age counted back from the given time. A click opens the
// same place as the footer's threat protection command.
MenuEntry MenuModelBuilder::blockedAddressEntry(const BlockedIP& latest, const QDateTime& now) {
    MenuEntry entry;
    entry.kind = Kind::blockedAddress;
    entry.title = localizedString(QStringLiteral("Localizable"), QStringLiteral("Blocked IP Address"));
    const QString format = localizedString(QStringLiteral("Localizable"), QStringLiteral("%1 from %2, %3"),
                                           QStringLiteral("%1 from %2, %3"));
    // Passing the three texts in one call fills the markers in a single pass, so a percent sign
    // and digit inside a value is not taken for a marker. A translated format may also reorder
    // them.
    entry.subtitle = format.arg(latest.ipAddress, latest.countryName(), timeAgoText(latest.date, now));
    entry.icon = QStringLiteral("hand.raised.circle.fill");
    entry.tint = MenuTint::red;
    entry.action = MenuAction::showIPBlocking;
    entry.enabled = true;
    return entry;
}

// The icon is the same in both states; subtitle and tint tell them apart. The row has no action
// and stays disabled.
MenuEntry MenuModelBuilder::ethernetEntry(bool connected) {
    MenuEntry entry;
    entry.kind = Kind::ethernet;
    entry.title = localizedString(QStringLiteral("Localizable"), QStringLiteral("Ethernet"));
    entry.subtitle =
        connected ? ShellStrings::common(QStringLiteral("connected"), QStringLiteral("Connected"))
                  : ShellStrings::common(QStringLiteral("notConnected"), QStringLiteral("Not Connected"));
    entry.icon = QStringLiteral("wiredNotConnected");
    entry.tint = connected ? MenuTint::blue : MenuTint::red;
    return entry;
}

MenuEntry MenuModelBuilder::haverelEntry(HaverelState state, const std::optional<QString>& yorvIp) {
    MenuEntry entry;
    entry.kind = Kind::haverel;
    entry.title = localizedString(QStringLiteral("Localizable"), QStringLiteral("Haverel"));
    // The address belongs to a working overlay only; in any other state the word says more.
    if (yorvIp && state == HaverelState::connected) {
        const QString format =
            localizedString(QStringLiteral("Localizable"), QStringLiteral("Connected, Yorv IP: %1"),
                            QStringLiteral("Connected, Yorv IP: %1"));
        entry.subtitle = format.arg(*yorvIp);
    } else {
        // A connected overlay without an address also comes here and reads "Connected".
        entry.subtitle = haverelWord(state);
    }
    entry.icon = QStringLiteral("haverel");
    entry.tint = haverelTint(state);
    return entry;
}

// Makes the row for a network, whether joined, known or unknown, so connectionSection and the
// network lists show them alike. The row is always enabled and carries the network itself, because
// the click's outcome depends on it.
MenuEntry MenuModelBuilder::wifiEntry(const WifiNetwork& network) {
    MenuEntry entry;
    entry.kind = Kind::wifiNetwork;
    entry.title = network.ssid;
    entry.icon = network.statusIconName();
    entry.action = MenuAction::connectWifi;
    entry.enabled = true;
    entry.network = network;
    return entry;
}

MenuEntry MenuModelBuilder::errorEntry(const DeviceState& errorState) {
    MenuEntry entry;
    entry.kind = Kind::orbelError;
    entry.title = QStringLiteral("1 Orbel Connection Error...");
    entry.icon = QStringLiteral("exclamationmark.circle.fill");
    entry.tint = MenuTint::red;
    entry.action = MenuAction::showError;
    entry.enabled = true;
    // The title is fixed, so the actual message travels in this field for the alert that the
    // action opens.
    entry.detail = errorState.errorText();
    return entry;
}
