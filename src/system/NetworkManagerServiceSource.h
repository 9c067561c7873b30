#pragma once

#include "INetworkServiceSource.h"
#include "NetworkManagerBus.h"

// NetworkManager's connection profiles as network services, read over D-Bus: the profile's id is
// the service's name and its object path the service's id; a profile without an active (or
// activating) connection is a disabled service, and an active one carries its IPv4
// configuration's first address and gateway as the own and router addresses. Wi-Fi profiles are
// marked as such. Listed in NetworkManager's order. Switching acts on the profile's object path,
// never on its name, since names can repeat.
class NetworkManagerServiceSource : public INetworkServiceSource {
public:
    explicit NetworkManagerServiceSource(NetworkManagerBus bus = {});

    QCoro::Task<QList<NetworkService>> networkServices() override;
    QCoro::Task<void> setServiceEnabled(NetworkService service, bool enabled) override;
    QCoro::Task<void> turnWifiOff() override;

private:
    NetworkManagerBus bus_;
};
