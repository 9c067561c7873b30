#include "SocketAlert.h"

#include "RecordDescription.h"

namespace {
std::optional<QMap<QString, QString>> stringMap(const JsonReader& r, const QString& key) {
    const auto object = r.optionalObject(key);
    if (!object) {
        return std::nullopt;
    }
    QMap<QString, QString> map;
    const QJsonObject& values = object->object();
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        map.insert(it.key(), JsonReader::toString(it.value(), object->path() + u'.' + it.key()));
    }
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
