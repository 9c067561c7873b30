#pragma once

#include "APIAccessPoint.h"
#include "JsonReader.h"

#include <QList>
#include <QString>

// The result of a scan, pushed by the Orbel on the event channel ("scan_result").
struct APIScanResult {
    QList<APIAccessPoint> accessPoints; // "visible_aps"
    QString timestamp;                  // "timestamp"

    static APIScanResult decode(const JsonReader& reader);
    QString toLogString() const;
    bool operator==(const APIScanResult&) const = default;
};
