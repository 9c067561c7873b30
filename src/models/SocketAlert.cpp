#include "SocketAlert.h"

#include "RecordDescription.h"

namespace {
std::optional<QMap<QString, QString>> stringMap(const JsonReader& r, const QString& key) {
    const auto object = r.optionalObject(key);
    if (!object) {
        return std::nullopt;
    }
    QMap<QString, QString> map;
    object->forEachField([&](const QString& name, const JsonValue& value) {
        map.insert(name, value.isString() ? JsonReader::toString(value, QString())
                                          : JsonReader::toString(value, object->path() + u'.' + name));
    });
    return map;
}
} // namespace

SocketAlert SocketAlert::decode(const JsonReader& r) {
    return {r.integer(QStringLiteral("code")), r.string(QStringLiteral("message")),
            r.string(QStringLiteral("timestamp")), stringMap(r, QStringLiteral("data"))};
}

QString SocketAlert::toLogString() const {
    return RecordDescription(QStringLiteral("SocketAlert"))
        .field(QStringLiteral("code"), code)
        .field(QStringLiteral("message"), message)
        .field(QStringLiteral("timestamp"), timestamp)
        .field(QStringLiteral("data"), data)
        .text();
}
