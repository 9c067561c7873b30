#include "NetworkInterfacePreferences.h"

#include "JsonReader.h"

#include <QJsonDocument>

QByteArray NetworkInterfacePreferences::toJson() const {
    const QJsonObject object{{QStringLiteral("shouldScan"), shouldScan},
                             {QStringLiteral("whitelistedIps"), QJsonArray::fromStringList(whitelistedIps)},
                             {QStringLiteral("blacklistedIps"), QJsonArray::fromStringList(blacklistedIps)}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

NetworkInterfacePreferences NetworkInterfacePreferences::fromJson(const QByteArray& json) {
    const JsonReader reader = JsonReader::parse(json);
    return {reader.boolean(QStringLiteral("shouldScan")), reader.strings(QStringLiteral("whitelistedIps")),
            reader.strings(QStringLiteral("blacklistedIps"))};
}
