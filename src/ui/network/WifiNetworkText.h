#pragma once

#include "WifiNetwork.h"

#include <QString>

// The texts of a Wi-Fi network's row.
namespace WifiNetworkText {

// The SSID with its percent-encoding removed; the SSID as it stands when it is not valid
// percent-encoding (a "%" without two hexadecimal digits), does not decode to UTF-8 text or
// decodes to a name nobody can read (isNamelessSsid).
QString displayName(const QString& ssid);

// "<strength> Signal" ("Unknown Signal" without a strength), from the default string table.
QString signalText(const WifiNetwork& network);

} // namespace WifiNetworkText
