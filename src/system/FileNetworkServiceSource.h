#pragma once

#include "INetworkServiceSource.h"

#include <QString>

// Network services read from a JSON file: an array of objects in the stored form of a network
// service ("interfaceName", "isEnabled", optional "routerIp" and "ipAddress") and an optional
// "isWifi" flag. Read anew for each
// listing. Used by the tests and the demo in place of NetworkManager.
class FileNetworkServiceSource : public INetworkServiceSource {
public:
    explicit FileNetworkServiceSource(QString path);

    QCoro::Task<QList<NetworkService>> networkServices() override;

    // The list in the file; throws JsonDecodeError when it does not decode.
    static QList<NetworkService> decode(const QByteArray& json);

private:
    QString path_;
};
