/*
 * Makes the simple rows and turns rows or whole menus into lines of text. The factories start from
 * the defaults of MenuEntry, which are a disabled row without an action, and set what differs. The
 * free listing function walks a model and calls the member listing on its rows, which calls itself
 * for their children and takes its words from the three name functions.
 */
#include "MenuEntry.h"

MenuEntry MenuEntry::separator() {
    MenuEntry entry;
    entry.kind = Kind::separator;
    return entry;
}

MenuEntry MenuEntry::label(const QString& text) {
    MenuEntry entry;
    entry.kind = Kind::label;
    // The row stays disabled with no action, as those are the defaults, and so lists with
    // "(disabled)" at its end.
    entry.title = text;
    return entry;
}

MenuEntry MenuEntry::command(const QString& text, MenuAction action) {
    MenuEntry entry;
    entry.kind = Kind::command;
    entry.title = text;
    entry.action = action;
    // Rows start out disabled, so a clickable one must say otherwise.
    entry.enabled = true;
    return entry;
}

QString actionName(MenuAction action) {
    // There is no default case, so a compiler that checks enum switches can point out an action
    // added without a name. A value outside the enum falls through to the empty string.
    switch (action) {
    case MenuAction::none:
        return QStringLiteral("none");
    case MenuAction::signOut:
        return QStringLiteral("signOut");
    case MenuAction::showIPBlocking:
        return QStringLiteral("showIPBlocking");
    case MenuAction::showSettings:
        return QStringLiteral("showSettings");
    case MenuAction::quit:
        return QStringLiteral("quit");
    case MenuAction::rescan:
        return QStringLiteral("rescan");
    case MenuAction::showHiddenNetworkConnectWindow:
        return QStringLiteral("showHiddenNetworkConnectWindow");
    case MenuAction::openCaptivePortal:
        return QStringLiteral("openCaptivePortal");
    case MenuAction::connectWifi:
        return QStringLiteral("connectWifi");
    case MenuAction::showError:
        return QStringLiteral("showError");
    case MenuAction::dismissSoftwareUpdate:
        return QStringLiteral("dismissSoftwareUpdate");
    case MenuAction::showOnboarding:
        return QStringLiteral("showOnboarding");
    }
    return {};
}

QString tintName(MenuTint tint) {
    switch (tint) {
    case MenuTint::none:
        // An empty name; listing tests for this tint first, so no stray space gets into its
        // brackets.
        return {};
    case MenuTint::orange:
        return QStringLiteral("orange");
    case MenuTint::red:
        return QStringLiteral("red");
    case MenuTint::green:
        return QStringLiteral("green");
    case MenuTint::yellow:
        return QStringLiteral("yellow");
    case MenuTint::gray:
        return QStringLiteral("gray");
    case MenuTint::blue:
        return QStringLiteral("blue");
    }
    return {};
}

namespace {
QString kindName(MenuEntry::Kind kind) {
    using Kind = MenuEntry::Kind;
    switch (kind) {
    case Kind::separator:
        return QStringLiteral("---");
    case Kind::label:
        return QStringLiteral("label");
    case Kind::command:
        return QStringLiteral("command");
    case Kind::submenu:
        return QStringLiteral("submenu");
    case Kind::warning:
        return QStringLiteral("warning");
    case Kind::blockedAddress:
        return QStringLiteral("blocked");
    case Kind::softwareUpdate:
        return QStringLiteral("update");
    case Kind::ethernet:
        return QStringLiteral("ethernet");
    case Kind::haverel:
        return QStringLiteral("haverel");
    case Kind::wifiNetwork:
        return QStringLiteral("wifi");
    case Kind::orbelError:
        return QStringLiteral("error");
    case Kind::branding:
        return QStringLiteral("branding");
    }
    return {};
}
} // namespace

QStringList MenuEntry::listing(int depth) const {
    // Two spaces for a level: depth 2 indents by four.
    QString line = QString(depth * 2, QLatin1Char(' ')) + kindName(kind);
    // A separator is just its dashes. Without this test it would also be marked "(disabled)",
    // since it keeps that default.
    if (kind != Kind::separator) {
        line += QLatin1Char(' ') + title;
        if (!subtitle.isEmpty()) {
            line += QStringLiteral(" | ") + subtitle;
        }
        // Icon and tint are gathered first so that the brackets appear when at least one is set,
        // with a space only between two: "network.slash" and red give " [network.slash red]", red
        // alone gives " [red]".
        QStringList decoration;
        if (!icon.isEmpty()) {
            decoration << icon;
        }
        if (tint != MenuTint::none) {
            decoration << tintName(tint);
        }
        if (!decoration.isEmpty()) {
            line += QStringLiteral(" [") + decoration.join(QLatin1Char(' ')) + QLatin1Char(']');
        }
        if (action != MenuAction::none) {
            line += QStringLiteral(" -> ") + actionName(action);
        }
        if (accessoryAction != MenuAction::none) {
            line += QStringLiteral(" (x) -> ") + actionName(accessoryAction);
        }
        if (!enabled) {
            line += QStringLiteral(" (disabled)");
        }
    }
    QStringList lines{line};
    // Children are listed whatever the row's kind, straight after their parent and one level
    // deeper. The fields detail, lines and network are not printed, so two rows can list alike and
    // still compare unequal.
    for (const MenuEntry& child : children) {
        lines += child.listing(depth + 1);
    }
    return lines;
}

QStringList listing(const MenuModel& model) {
    QStringList lines;
    for (const MenuEntry& entry : model) {
        lines += entry.listing();
    }
    return lines;
}
