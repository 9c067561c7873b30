#pragma once

#include "NetworkService.h"

#include <QList>

#include <qcoro/qcorotask.h>

// The computer's network services: where they come from, in the order the source lists them, and
// how they are switched.
class INetworkServiceSource {
public:
    virtual ~INetworkServiceSource() = default;
    // Never throws: a source that cannot be read gives an empty list and logs why.
    virtual QCoro::Task<QList<NetworkService>> networkServices() = 0;
    // Switches the service (by its id) on or off. Switching on a service that is on starts it
    // again, which renews its addresses. Throws std::exception when refused (its what() says why).
    virtual QCoro::Task<void> setServiceEnabled(NetworkService service, bool enabled) = 0;
    // Switches the computer's Wi-Fi radio off. Throws std::exception when refused.
    virtual QCoro::Task<void> turnWifiOff() = 0;
};
