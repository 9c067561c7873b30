#pragma once

// Sends the messages of GLib and of the libraries built on it (libsecret, GIO) to the app's log,
// each at the matching level and prefixed with its domain, in place of GLib's own lines on the
// terminal. Debug and info messages stay dropped unless G_MESSAGES_DEBUG asks for their domain, as
// GLib does. Takes effect once per process; later calls change nothing.
void routeGLibMessagesToTheLog();
