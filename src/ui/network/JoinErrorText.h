#pragma once

#include <QString>

#include <exception>

// The message shown for a failed join of the network `ssid`: the system's own message for its own
// errors, a sentence for each kind of transport failure, and "Unable to connect to the network"
// for anything else. Never an error's log form.
QString joinErrorText(const std::exception_ptr& failure, const QString& ssid);
