/*
 * Splits a list of Wi-Fi networks into saved, unsaved strong and unsaved weak in one pass, and
 * hands the joined network through untouched. The saved id is tested before the signal, so a saved
 * network with a terrible signal still lands among the known ones.
 */
#include "NetworkCategories.h"

#include "NamelessSsid.h"

namespace {
// The access point with the highest level, the first of several equal highest.
std::optional<AccessPoint> bestAccessPoint(const WifiNetwork& network) {
    std::optional<AccessPoint> best;
    for (const AccessPoint& accessPoint : network.accessPoints.value_or(QList<AccessPoint>{})) {
        if (!best || accessPoint.signalStrength.signal > best->signalStrength.signal) {
            best = accessPoint;
        }
    }
    return best;
}

bool isStrong(const WifiNetwork& network) {
    const std::optional<AccessPoint> best = bestAccessPoint(network);
    return best && (best->signalStrength.threshold == SignalStrengthThreshold::excellent ||
                    best->signalStrength.threshold == SignalStrengthThreshold::good);
}
} // namespace

NetworkCategories NetworkCategories::make(std::optional<WifiNetwork> connection,
                                          const QList<WifiNetwork>& networks) {
    NetworkCategories categories;
    categories.connected = std::move(connection);
    for (const WifiNetwork& network : networks) {
        // Without this a joined network in the scan would show up a second time, below its own
        // entry.
        if (network.connectedAccessPoint || isNamelessSsid(network.ssid)) {
            continue;
        }
        if (network.id) {
            categories.known.append(network);
        } else if (isStrong(network)) {
            categories.unknownStrong.append(network);
        } else {
            categories.unknownWeak.append(network);
        }
    }
    return categories;
}

const NetworkCategories& NetworkCategories::empty() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const NetworkCategories value;
    return value;
}
