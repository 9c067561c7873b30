#pragma once

#include <QString>

// The tabs the settings window can show, in the order they are listed.
enum class SettingsTabKind { networks, computers, orbel, general, manage, discovery };

// What a tab looks like in the tab bar: its label, its icon (a name of the icon set) and whether
// its page asks for the window's minimum content size of 800 x 525.
struct SettingsTabLook {
    QString label;
    QString icon;
    bool hasMinimumSize = true;

    static SettingsTabLook of(SettingsTabKind kind);
};
