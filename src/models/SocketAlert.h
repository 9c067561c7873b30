#pragma once

#include "JsonReader.h"

#include <QMap>
#include <QString>

#include <optional>

// One alert of the Orbel: payload of the event channel's "alert" message and element of the
// alert list. "data", when present, must map texts to texts.
struct SocketAlert {
    qint64 code = 0;                            // "code"
    QString message;                            // "message"
    QString timestamp;                          // "timestamp"
    std::optional<QMap<QString, QString>> data; // "data"

    static SocketAlert decode(const JsonReader& reader);
    QString toLogString() const;
    bool operator==(const SocketAlert&) const = default;
};
