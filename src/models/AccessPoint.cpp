/*
 * Converts a decoded access-point record into the model, grading its signal level and deriving
 * whether it is secured.
 */
#include "AccessPoint.h"

#include "APIAccessPoint.h"

AccessPoint AccessPoint::fromAPIAccessPoint(const APIAccessPoint& record) {
    const bool open = record.securityModeString.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0;
    return {SignalStrength::fromLevel(record.signalStrength), record.ssid, !open};
}
