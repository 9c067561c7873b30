#pragma once

// The longest a test under a desktop (a virtual X server, a window manager, a tray or panel) waits
// for what the desktop does: a window's first exposure or activation, the window manager's frame,
// a tray host's answer on the bus. On a loaded two-core machine under the sanitizers Qt's default
// of 5 s has run out for the first window after openbox started; a wait that ends sooner costs
// nothing more.
inline constexpr int desktopWaitMs = 30000;
