#pragma once

#include "INetworkServiceSource.h"

#include <memory>

class IProcessRunner;

// NetworkManager's connection profiles as network services: the profile's id is the service's
// name, an inactive profile is a disabled service, and an active one carries its device's IPv4
// address and gateway as the own and router addresses. Wi-Fi profiles are marked as such.
class NmcliNetworkServiceSource : public INetworkServiceSource {
public:
    explicit NmcliNetworkServiceSource(std::shared_ptr<IProcessRunner> runner);

    QCoro::Task<QList<NetworkService>> networkServices() override;

    // One profile's own address and router from the IPv4 group of "connection show" in terse mode.
    static void readAddresses(const QString& output, NetworkInterface& service);

private:
    std::shared_ptr<IProcessRunner> runner_;
};
