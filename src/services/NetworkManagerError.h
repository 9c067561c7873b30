#pragma once

#include "YorvError.h"

#include <QString>

// The network manager's own error. Its message comes from the string table
// "NetworkManagerErrorMessages" (keyed by the case name) with the network's name put in place.
class NetworkManagerError : public YorvError {
public:
    enum class Kind {
        cannotConnectToNetwork,     // declared; nothing raises it
        insufficientPasswordLength, // a secured network's password has fewer than 8 characters
    };

    NetworkManagerError(Kind kind, QString ssid);

    static NetworkManagerError cannotConnectToNetwork(QString ssid) {
        return {Kind::cannotConnectToNetwork, std::move(ssid)};
    }
    static NetworkManagerError insufficientPasswordLength(QString ssid) {
        return {Kind::insufficientPasswordLength, std::move(ssid)};
    }

    Kind kind() const { return kind_; }
    const QString& ssid() const { return ssid_; }
    // The case name, which is also the message key.
    QString key() const;

    QString localizedErrorMessage() const override;
    bool isCritical() const override { return false; }

private:
    Kind kind_;
    QString ssid_;
};
