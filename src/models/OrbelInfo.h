#pragma once

#include "OrbelMacAddresses.h"
#include "OrbelSoftwareVersion.h"
#include "OrbelType.h"

#include <QString>

struct APIOrbelInfo;

// The Orbel's identity. Equal when all fields are, the software version by its own equality.
struct OrbelInfo {
    OrbelMacAddresses macAddresses;
    OrbelSoftwareVersion softwareVersion;
    OrbelType orbelType;
    QString hardwareVersion;
    QString serialNumber;

    // Throws JsonDecodeError when the version text holds a number beyond 64 bits.
    static OrbelInfo fromAPIOrbelInfo(const APIOrbelInfo& record);

    bool operator==(const OrbelInfo&) const = default;
};

inline size_t qHash(const OrbelInfo& info, size_t seed = 0) {
    return qHashMulti(seed, info.macAddresses, info.softwareVersion, info.orbelType, info.hardwareVersion,
                      info.serialNumber);
}
