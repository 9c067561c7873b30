#pragma once

#include <QString>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class IProcessRunner;

// The computer's saved Wi-Fi networks: NetworkManager's Wi-Fi connection profiles. A network is
// matched only by a profile whose SSID equals the network's SSID exactly; no other secret is ever
// consulted.
class NetworkManagerWifiProfiles {
public:
    explicit NetworkManagerWifiProfiles(std::shared_ptr<IProcessRunner> runner);

    // Whether a profile for the SSID keeps a pre-shared key (WPA-PSK or SAE). Reads no secret.
    QCoro::Task<bool> hasSavedPassword(QString ssid);
    // The pre-shared key of the profile for the SSID; none when there is no such profile or key.
    QCoro::Task<std::optional<QString>> savedPassword(QString ssid);

private:
    struct Profile {
        QString uuid;
        QString keyManagement;
    };
    QCoro::Task<std::optional<Profile>> profileFor(QString ssid);

    std::shared_ptr<IProcessRunner> runner_;
};
