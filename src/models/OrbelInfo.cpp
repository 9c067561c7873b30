/*
 * Turns the API device record into an OrbelInfo, working out the type first because the software
 * version is constructed with it.
 */
#include "OrbelInfo.h"

#include "APIOrbelInfo.h"

OrbelInfo OrbelInfo::fromAPIOrbelInfo(const APIOrbelInfo& record) {
    const OrbelType type = orbelTypeFromModel(record.model);
    return {OrbelMacAddresses{record.macAddresses.wifi, record.macAddresses.ethernet,
                              record.macAddresses.microsegment},
            OrbelSoftwareVersion(record.softwareVersion, type), type, record.hardwareVersion, record.serial};
}
