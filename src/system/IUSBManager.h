#pragma once

#include "ListenerList.h"
#include "USBUpdate.h"

// Tells its listeners when the Orbel's USB device is attached or detached.
class IUSBManager {
public:
    virtual ~IUSBManager() = default;
    // Reports the devices attached now, then every attach and detach.
    virtual void startMonitoring() = 0;

    // Observers append their records; records are never removed by the manager.
    ListenerList<USBUpdate> listeners;
};
