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

constexpr const char* secretParts[] = {"password", "passphrase", "passwd",    "secret",    "token",
                                       "cookie",   "credential", "resetcode", "reset_code"};

bool SocketEventText::isSecretKey(std::string_view key) {
    char lower[64];
    if (key.size() > sizeof lower) {
        return isSecretKey(QString::fromUtf8(key.data(), qsizetype(key.size())));
    }
    for (size_t i = 0; i < key.size(); ++i) {
        const char c = key[i];
        if (static_cast<unsigned char>(c) >= 0x80) {
            return isSecretKey(QString::fromUtf8(key.data(), qsizetype(key.size())));
        }
        lower[i] = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }
    const std::string_view name(lower, key.size());
    for (const char* part : secretParts) {
        if (name.find(part) != std::string_view::npos) {
            return true;
        }
    }
    return name == "psk" || name == "key" || name.ends_with("_key") || name.ends_with("-key") ||
           key.ends_with("Key");
}

bool SocketEventText::isSecretKey(const QString& key) {
    const QString name = key.toLower();
    for (const char* part : secretParts) {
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

QString SocketEventText::items(const JsonArray& items) {
    return QString::fromUtf8(items.toJson([](std::string_view key) { return isSecretKey(key); }));
}
