#pragma once

#include "NetworkState.h"

#include <QString>

// The text form of an uplink state for log lines: the case name and its payload, e.g.
//   connecting(WifiNetwork{ssid: "Home", id: 4})
// Outside text (SSIDs, addresses) is quoted so it cannot forge log lines.
QString describeNetworkState(const NetworkState& state);
