#pragma once

#include <QString>

// The Orbel's address: the router address of the stored device interface, else the setting
// orbelDefaultAddress ("192.168.61.1"). Read anew on every call.
QString orbelDeviceAddress();

// "https://" + the Orbel's address + "/api/v1".
QString apiBaseURL();

// "https://" + the Orbel's address + "/ws", the event channel's address.
QString socketURL();
