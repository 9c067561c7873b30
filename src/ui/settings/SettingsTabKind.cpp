/*
 * Gives each tab kind its label, icon name and minimum-size flag; manage is the one kind with the
 * flag off.
 */
#include "SettingsTabKind.h"

SettingsTabLook SettingsTabLook::of(SettingsTabKind kind) {
    switch (kind) {
    case SettingsTabKind::networks:
        return {QStringLiteral("Networks"), QStringLiteral("wifi"), true};
    case SettingsTabKind::computers:
        return {QStringLiteral("Computers"), QStringLiteral("laptopcomputer"), true};
    case SettingsTabKind::orbel:
        return {QStringLiteral("Orbel"), QStringLiteral("info.circle"), true};
    case SettingsTabKind::general:
        return {QStringLiteral("General"), QStringLiteral("gear"), true};
    case SettingsTabKind::manage:
        return {QStringLiteral("Manage"), QStringLiteral("wrench"), false};
    case SettingsTabKind::discovery:
        return {QStringLiteral("Discovery"), QStringLiteral("magnifyingglass"), true};
    }
    // A value outside the enum gets an empty label and icon, with the minimum-size flag at its
    // default of true.
    return {};
}
