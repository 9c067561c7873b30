#pragma once

#include "APIOrbelMacAddresses.h"
#include "JsonReader.h"

#include <QString>

// The Orbel's identity: reply of the device-information request.
struct APIOrbelInfo {
    QString hardwareVersion;           // "hardware_version"
    APIOrbelMacAddresses macAddresses; // "mac_addresses"
    QString model;                     // "model"; "ENDPOINT" is the endpoint, anything else the gateway
    QString serial;                    // "serial"
    QString softwareVersion;           // "software_version"

    static APIOrbelInfo decode(const JsonReader& reader);
    QString toLogString() const;
    bool operator==(const APIOrbelInfo&) const = default;
};
