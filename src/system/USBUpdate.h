#pragma once

#include "ListenerList.h"

// What the USB manager tells its listeners: the Orbel's USB device came or went.
enum class USBUpdate { deviceConnected, deviceDisconnected };

using USBEventHandler = ListenerRecord<USBUpdate>;
