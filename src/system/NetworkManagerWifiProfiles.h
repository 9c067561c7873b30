#pragma once

#include "NetworkManagerBus.h"

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

// The computer's saved Wi-Fi networks: NetworkManager's Wi-Fi connection profiles, read over
// D-Bus. A network is matched only by a profile whose SSID bytes equal the UTF-8 bytes of the
// network's SSID exactly; of several such profiles the one that keeps a pre-shared key and was
// used last counts. No other secret is ever asked for.
class NetworkManagerWifiProfiles {
public:
    explicit NetworkManagerWifiProfiles(NetworkManagerBus bus = {});

    // Whether the profile for the SSID keeps a pre-shared key (WPA-PSK or SAE). Reads no secret.
    QCoro::Task<bool> hasSavedPassword(QString ssid);
    // The pre-shared key of the profile for the SSID; none when there is no such profile or key,
    // or when NetworkManager (its secret agent, or the user) refuses it. Never logs the key.
    QCoro::Task<std::optional<QString>> savedPassword(QString ssid);

    struct Profile {
        QString path;
        bool keepsPassword = false;
        quint64 lastUsed = 0;
    };

private:
    NetworkManagerBus bus_;
};
