#pragma once

#include <QList>

class QObject;
class QString;

// The X server the app draws on, through the connection Qt's X platform holds: the XEmbed tray
// manager's announced colours, the pointer and the class of the app's windows. Without an X server (Wayland,
// offscreen) there is none of either.
namespace X11Screen {
// Whether the app draws on an X server.
bool available();
// The _NET_SYSTEM_TRAY_COLORS of the first screen's tray manager (the system-tray specification's
// twelve 16-bit channels), empty without one.
QList<quint32> trayColours();
// Whether another program holds the pointer now (false without an X server). Asks the X server for
// the pointer and gives it back at once: a program asking for it within that round trip is
// refused, as while any grab.
bool pointerHeldElsewhere();
// Calls the receiver's slot (its signature, without arguments: "recheck()") each time a screen's
// tray manager comes or goes, queued: Qt's own tray icon hears the same news and embeds itself
// first. Only Qt's X platform announces it: elsewhere nothing is called.
void watchTrayManagers(QObject* receiver, const char* slot);
// Gives every window the app makes from now on the X window class `className` (the second part of
// WM_CLASS, by which task bars group windows and find the desktop entry of their program, and
// which some show; Qt puts the application's name there), before the window is mapped; the first
// part, the instance, stays as Qt set it (the program's name). Without an X server, nothing.
void setWindowClass(const QString& className);
} // namespace X11Screen
