#pragma once

#include "NetworkInterface.h"

// One network service as a source lists it: the service, and whether it is a Wi-Fi service of the
// computer (a connection over the computer's own Wi-Fi).
struct NetworkService {
    NetworkInterface interface;
    bool isWifi = false;
};
