/*
 * Decodes the reply to a reset or erase, rejecting a time-out that would not fit whole 64-bit
 * seconds, and renders it for the log.
 */
#include "APIPurgeResponse.h"

#include "RecordDescription.h"

#include <cmath>

APIPurgeResponse APIPurgeResponse::decode(const JsonReader& r) {
    const auto timeout = r.optionalNumber(QStringLiteral("timeout"));
    // The time-out becomes whole seconds in a signed 64-bit integer: anything beyond is not a time-out.
    constexpr double limit = 9223372036854775808.0; // 2^63
    // An absent time-out passes. The upper bound is strict because 2^63 is one past the largest
    // signed value, while -2^63 itself fits. Accepted values keep their fraction: 2.5 stays 2.5.
    if (timeout &&
        !(std::isfinite(*timeout) && std::trunc(*timeout) < limit && std::trunc(*timeout) >= -limit)) {
        throw JsonDecodeError(QStringLiteral("%1.timeout: %2 is beyond the range of whole seconds")
                                  .arg(r.path())
                                  .arg(*timeout));
    }
    return {r.boolean(QStringLiteral("reboot_required")), r.optionalBoolean(QStringLiteral("rebooting")),
            timeout};
}

QString APIPurgeResponse::toLogString() const {
    return RecordDescription(QStringLiteral("APIPurgeResponse"))
        .field(QStringLiteral("rebootRequired"), rebootRequired)
        .field(QStringLiteral("rebooting"), rebooting)
        .field(QStringLiteral("timeout"), timeout)
        .text();
}
