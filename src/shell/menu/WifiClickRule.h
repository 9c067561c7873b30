#pragma once

#include "WifiNetwork.h"

// What a click on a Wi-Fi row does; the first rule that matches decides.
enum class WifiClickAction {
    disconnect,  // the network the Orbel is on (connected access point), also when saved
    joinSaved,   // saved on the Orbel: join without asking
    joinOpen,    // an access-point list without any secured one (an empty list counts as open)
    askPassword, // anything else, also a network whose security is unknown (no list)
};

WifiClickAction wifiClickAction(const WifiNetwork& network);
