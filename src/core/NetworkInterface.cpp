#include "NetworkInterface.h"

#include "JsonReader.h"

#include <QHashFunctions>
#include <QJsonDocument>

QByteArray NetworkInterface::toJson() const {
    QJsonObject object{{QStringLiteral("interfaceName"), interfaceName},
                       {QStringLiteral("isEnabled"), isEnabled}};
    if (routerIp) {
        object.insert(QStringLiteral("routerIp"), *routerIp);
    }
    if (ipAddress) {
        object.insert(QStringLiteral("ipAddress"), *ipAddress);
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

NetworkInterface NetworkInterface::fromJson(const QByteArray& json) {
    const JsonReader reader = JsonReader::parse(json);
    return {reader.string(QStringLiteral("interfaceName")), reader.optionalString(QStringLiteral("routerIp")),
            reader.optionalString(QStringLiteral("ipAddress")), reader.boolean(QStringLiteral("isEnabled"))};
}

size_t qHash(const NetworkInterface& interface, size_t seed) {
    return qHashMulti(seed, interface.interfaceName, interface.routerIp.value_or(QString()),
                      interface.routerIp.has_value());
}
