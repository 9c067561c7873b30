#include "SocketEventText.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString redacted = QStringLiteral("<redacted>");

QJsonValue masked(const QJsonValue& value);

QJsonArray maskedArray(const QJsonArray& array) {
    QJsonArray result;
    for (const QJsonValue& element : array) {
        result.append(masked(element));
    }
    return result;
}

QJsonValue masked(const QJsonValue& value) {
    if (value.isArray()) {
        return maskedArray(value.toArray());
    }
    if (!value.isObject()) {
        return value;
    }
    QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        it.value() = SocketEventText::isSecretKey(it.key()) ? QJsonValue(redacted) : masked(it.value());
    }
    return object;
}

} // namespace

bool SocketEventText::isSecretKey(const QString& key) {
    const QString name = key.toLower();
    for (const char* part : {"password", "passphrase", "passwd", "secret", "token", "cookie", "credential",
                             "resetcode", "reset_code"}) {
        if (name.contains(QLatin1String(part))) {
            return true;
        }
    }
    return name == u"psk" || name == u"key" || name.endsWith(u"_key") || name.endsWith(u"-key") ||
           key.endsWith(u"Key");
}

QString SocketEventText::items(const QJsonArray& items) {
    return QString::fromUtf8(QJsonDocument(maskedArray(items)).toJson(QJsonDocument::Compact));
}
