/*
 * Reads the device identity from JSON, leaving the nested address object to its own type's decode,
 * and renders the whole for the log.
 */
#include "APIOrbelInfo.h"

#include "RecordDescription.h"

APIOrbelInfo APIOrbelInfo::decode(const JsonReader& r) {
    // Filled in declaration order: model, serial and software version are adjacent strings, so the
    // compiler would not notice a swap.
    return {r.string(QStringLiteral("hardware_version")),
            APIOrbelMacAddresses::decode(r.object(QStringLiteral("mac_addresses"))),
            r.string(QStringLiteral("model")), r.string(QStringLiteral("serial")),
            r.string(QStringLiteral("software_version"))};
}

QString APIOrbelInfo::toLogString() const {
    return RecordDescription(QStringLiteral("APIOrbelInfo"))
        .field(QStringLiteral("hardwareVersion"), hardwareVersion)
        .nested(QStringLiteral("macAddresses"), macAddresses.toLogString())
        .field(QStringLiteral("model"), model)
        .field(QStringLiteral("serial"), serial)
        .field(QStringLiteral("softwareVersion"), softwareVersion)
        .text();
}
