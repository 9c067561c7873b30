#pragma once

// The menu room (src/shell/menu/), above common: the status menu. Its rows as plain data (MenuEntry,
// this file) built from the device's and the network's state (MenuModelBuilder, BrandingInfo for
// the header row, WifiClickRule for what a network's row does), then drawn into one QMenu
// (MenuRenderer, with MenuRowWidget's rows, ProgressSpinner and MenuGlyphEngine's one-colour
// symbols, which also draws them for a tray host's menu) or into a window of its own (MenuWindow);
// MenuText keeps each outside text to one isolated, elided line.

#include "WifiNetwork.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What a menu row does when clicked; the menu controller carries it out.
enum class MenuAction {
    none,
    signOut,
    showIPBlocking,
    showSettings,
    quit,
    rescan,
    showHiddenNetworkConnectWindow,
    openCaptivePortal,
    connectWifi,           // the row's network decides (WifiClickRule)
    showError,             // the Orbel error row: an alert offering a retry
    dismissSoftwareUpdate, // the failed software-update row's dismiss
    showOnboarding,        // the sign-in instruction: the setup window, where the sign-in is done
};

// The colour of a row's icon circle.
enum class MenuTint { none, orange, red, green, yellow, gray, blue };

// One row of the status menu as plain data: what the tests read and what the renderer draws.
struct MenuEntry {
    enum class Kind {
        separator,
        label,          // a disabled line of text
        command,        // a plain clickable line
        submenu,        // a line opening `children`
        warning,        // rich row: icon circle, title, optional subtitle
        blockedAddress, // rich row: the latest blocked address
        softwareUpdate, // rich row: progress or failure, with a dismiss accessory when failed
        ethernet,       // rich row
        haverel,        // rich row
        wifiNetwork,    // plain line with the network's icon
        orbelError,     // plain line; its alert shows `detail`
        branding,       // rich row cycling through `lines` on each tap
    };

    Kind kind = Kind::label;
    QString title;
    QString subtitle;
    QString icon; // image name, empty for none
    MenuTint tint = MenuTint::none;
    bool enabled = false;
    MenuAction action = MenuAction::none;          // a click on the row
    MenuAction accessoryAction = MenuAction::none; // the row's own button (software-update dismiss)
    QString detail;                                // the error row's message
    QStringList lines;                             // the branding row's texts, in tap order
    std::optional<WifiNetwork> network;            // the Wi-Fi row's network as it was when built
    QList<MenuEntry> children;

    static MenuEntry separator();
    static MenuEntry label(const QString& text);
    static MenuEntry command(const QString& text, MenuAction action);

    // One line per row, children indented, e.g. "warning Network Sign-In Required | Click to...
    // [key.radiowaves.forward orange] -> openCaptivePortal". Disabled rows are marked "(disabled)".
    QStringList listing(int depth = 0) const;
    bool operator==(const MenuEntry&) const = default;
};

using MenuModel = QList<MenuEntry>;

QStringList listing(const MenuModel& model);
QString actionName(MenuAction action);
QString tintName(MenuTint tint);
