/*
 * Picks the action by early returns, so the order of the tests is their precedence.
 */
#include "WifiClickRule.h"

#include <algorithm>

WifiClickAction wifiClickAction(const WifiNetwork& network) {
    if (network.connectedAccessPoint) {
        return WifiClickAction::disconnect;
    }
    if (network.id) {
        return WifiClickAction::joinSaved;
    }
    // An absent list has to fall through to the password, so it is tested before it is read.
    if (network.accessPoints && std::none_of(network.accessPoints->cbegin(), network.accessPoints->cend(),
                                             [](const AccessPoint& ap) { return ap.hasSecurity; })) {
        return WifiClickAction::joinOpen;
    }
    return WifiClickAction::askPassword;
}
