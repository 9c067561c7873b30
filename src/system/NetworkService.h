#pragma once

#include "NetworkInterface.h"

// One network service as a source lists it: the service, whether it is a Wi-Fi service of the
// computer (a connection over the computer's own Wi-Fi), and the source's own identifier of it
// (NetworkManager's object path of the connection profile), which tells apart services of the
// same name.
struct NetworkService {
    NetworkInterface interface;
    bool isWifi = false;
    QString id;
};
