#pragma once

#include <QString>

// What the desktop shows of the app, in one place: the name a user reads on the launcher, the top
// bar, notifications, the tray item and the menu's window (on X11 also the class of its windows,
// the desktop entry's StartupWMClass), and the desktop entry that ties windows and notifications
// to the launcher's entry (its file name without ".desktop"; by the desktop's convention also the
// app's name on the session bus).
namespace AppIdentity {
inline const QString displayName = QStringLiteral("Yorv");
inline const QString desktopEntry = QStringLiteral("org.yorv.Client");
} // namespace AppIdentity
