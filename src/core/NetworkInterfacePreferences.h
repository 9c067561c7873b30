#pragma once

#include <QByteArray>
#include <QStringList>

// Discovery preferences of one network service. Discovery reads only shouldScan; the address
// lists are kept and edited by the discovery settings.
struct NetworkInterfacePreferences {
    bool shouldScan = true;
    QStringList whitelistedIps;
    QStringList blacklistedIps;

    friend bool operator==(const NetworkInterfacePreferences&, const NetworkInterfacePreferences&) = default;

    // JSON object with exactly "shouldScan", "whitelistedIps" and "blacklistedIps".
    QByteArray toJson() const;
    // All three keys are required; throws JsonDecodeError otherwise.
    static NetworkInterfacePreferences fromJson(const QByteArray& json);
};
