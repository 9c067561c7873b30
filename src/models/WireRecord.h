#pragma once

#include "JsonReader.h"

#include <QString>

#include <concepts>

// What every wire record and event-channel payload offers: strict decoding from one JSON object
// and a log description in which secrets are masked.
template <typename T>
concept WireRecord = requires(const JsonReader& reader, const T& record) {
    { T::decode(reader) } -> std::same_as<T>;
    { record.toLogString() } -> std::convertible_to<QString>;
};

// Decodes a JSON array of records; one failing element fails the whole list.
template <WireRecord T>
QList<T> decodeRecordList(const JsonArray& values, const QString& path = QStringLiteral("$")) {
    return JsonReader::decodeObjects<T>(values, path, &T::decode);
}

// The log description of a list of records.
template <WireRecord T> QString describeRecordList(const QList<T>& records) {
    QStringList parts;
    parts.reserve(records.size());
    for (const T& record : records) {
        parts.append(record.toLogString());
    }
    return u'[' + parts.join(QStringLiteral(", ")) + u']';
}
