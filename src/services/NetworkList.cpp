/*
 * Builds the network list in two passes: access points are first grouped by SSID, then each group
 * takes its connection and saved id from the entries of the same name. Sorting comes last, when
 * the positions held in the index are no longer needed.
 */
#include "NetworkList.h"

#include <QHash>

#include <algorithm>

QList<WifiNetwork> networkList(const QList<AccessPoint>& accessPoints,
                               const QList<WifiNetwork>& knownNetworks,
                               const std::optional<WifiNetwork>& joined) {
    QList<WifiNetwork> networks;
    // Holds positions rather than pointers, because appending to the list may move its elements.
    QHash<QString, qsizetype> indexBySsid;
    for (const AccessPoint& accessPoint : accessPoints) {
        const auto found = indexBySsid.constFind(accessPoint.ssid);
        if (found != indexBySsid.constEnd()) {
            networks[*found].accessPoints->append(accessPoint);
            continue;
        }
        indexBySsid.insert(accessPoint.ssid, networks.size());
        networks.append(
            WifiNetwork{accessPoint.ssid, std::nullopt, QList<AccessPoint>{accessPoint}, std::nullopt});
    }
    for (WifiNetwork& network : networks) {
        if (joined && joined->ssid == network.ssid) {
            network.connectedAccessPoint = joined->connectedAccessPoint;
        }
        const auto saved =
            std::find_if(knownNetworks.cbegin(), knownNetworks.cend(),
                         [&network](const WifiNetwork& known) { return known.ssid == network.ssid; });
        // When two saved entries share an SSID, the first one gives the id.
        network.id = saved != knownNetworks.cend() ? saved->id : std::nullopt;
    }
    std::sort(networks.begin(), networks.end(), compareNetworks);
    return networks;
}
