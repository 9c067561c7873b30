#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// One network service of the computer (a connection profile), as discovery lists it and as the
// settings keep the one through which the Orbel was last found.
struct NetworkInterface {
    QString interfaceName;            // the service's name as listed, without any disabled mark
    std::optional<QString> routerIp;  // its router (gateway) address
    std::optional<QString> ipAddress; // the computer's own address on it
    bool isEnabled = false;

    // Equal by name and router address only: a new own address on the same service is the same service.
    friend bool operator==(const NetworkInterface& a, const NetworkInterface& b) {
        return a.interfaceName == b.interfaceName && a.routerIp == b.routerIp;
    }

    // JSON object with "interfaceName", "isEnabled" and, when present, "routerIp" and "ipAddress".
    QByteArray toJson() const;
    // Throws JsonDecodeError when the bytes are not such an object.
    static NetworkInterface fromJson(const QByteArray& json);
};

size_t qHash(const NetworkInterface& interface, size_t seed = 0);
