#include "FileNetworkServiceSource.h"

#include "DebugManager.h"
#include "JsonReader.h"

#include <QFile>
#include <QJsonDocument>

FileNetworkServiceSource::FileNetworkServiceSource(QString path)
    : path_(std::move(path)) {}

QList<NetworkService> FileNetworkServiceSource::decode(const QByteArray& json) {
    const QJsonArray items = JsonReader::parseArray(json);
    QList<NetworkService> services;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const JsonReader item = JsonReader::toObject(items.at(i), QStringLiteral("$[%1]").arg(i));
        const NetworkInterface interface =
            NetworkInterface::fromJson(QJsonDocument(item.object()).toJson(QJsonDocument::Compact));
        services.append({interface, item.optionalBoolean(QStringLiteral("isWifi")).value_or(false)});
    }
    return services;
}

QCoro::Task<QList<NetworkService>> FileNetworkServiceSource::networkServices() {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) {
        Log::error(
            QStringLiteral("Cannot read the network services file %1: %2").arg(path_, file.errorString()));
        co_return QList<NetworkService>{};
    }
    try {
        co_return decode(file.readAll());
    } catch (const JsonDecodeError& error) {
        Log::error(
            QStringLiteral("The network services file %1 does not decode: %2").arg(path_, error.message()));
        co_return QList<NetworkService>{};
    }
}
