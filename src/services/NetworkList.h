#pragma once

#include "AccessPoint.h"
#include "WifiNetwork.h"

#include <QList>

#include <optional>

// The available networks built from a scan: one network per SSID holding its access points in
// scan order, the joined network's connected access point, the id of the saved entry with the
// same SSID, sorted by compareNetworks.
QList<WifiNetwork> networkList(const QList<AccessPoint>& accessPoints,
                               const QList<WifiNetwork>& knownNetworks,
                               const std::optional<WifiNetwork>& joined);
