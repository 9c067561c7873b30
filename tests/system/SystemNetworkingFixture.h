#pragma once

#include "FakeAPIClient.h"
#include "FakePathMonitors.h"
#include "FakeProcessRunner.h"
#include "SystemNetworkingManager.h"
#include "UserSettingsManager.h"

#include <memory>

// Network services that a test sets directly.
class FakeNetworkServiceSource : public INetworkServiceSource {
public:
    QCoro::Task<QList<NetworkService>> networkServices() override {
        ++listings;
        co_return QList<NetworkService>(services); // a copy: QCoro moves a returned lvalue
    }
    QList<NetworkService> services;
    int listings = 0;
};

// A system networking manager over fakes, with every wait shortened, that records what it publishes.
struct SystemNetworkingFixture : Listener {
    explicit SystemNetworkingFixture(std::unique_ptr<INetworkServiceSource> source = nullptr) {
        SystemNetworkingManager::Backends backends;
        backends.runner = runner;
        if (source) {
            backends.services = std::move(source);
        } else {
            auto fake = std::make_unique<FakeNetworkServiceSource>();
            services = fake.get();
            backends.services = std::move(fake);
        }
        auto orbel = std::make_unique<FakePathMonitor>();
        auto wifi = std::make_unique<FakeWifiPathMonitor>();
        orbelMonitor = orbel.get();
        wifiMonitor = wifi.get();
        backends.orbelMonitor = std::move(orbel);
        backends.wifiMonitor = std::move(wifi);
        SystemNetworkingTimings timings;
        timings.probeRetryInterval = std::chrono::milliseconds(1);
        timings.wifiCheckDelay = std::chrono::milliseconds(1);
        timings.wifiOffSettleDelay = std::chrono::milliseconds(1);
        timings.dhcpRenewalWait = std::chrono::milliseconds(1);
        manager = std::make_unique<SystemNetworkingManager>(&api, std::move(backends), timings);
        manager->listeners.add(*this,
                               [this](const SystemNetworkingUpdate& update) { published.append(update); });
    }

    static NetworkService service(const QString& name, std::optional<QString> router, bool isWifi = false) {
        return {NetworkInterface{name, std::move(router), std::nullopt, true}, isWifi};
    }
    static void setScanning(const QString& name, bool shouldScan) {
        NetworkInterfacePreferences preferences;
        preferences.shouldScan = shouldScan;
        UserSettingsManager::shared().setInterfacePreferences(preferences, name);
    }

    FakeAPIClient api;
    std::shared_ptr<FakeProcessRunner> runner = std::make_shared<FakeProcessRunner>();
    FakeNetworkServiceSource* services = nullptr;
    FakePathMonitor* orbelMonitor = nullptr;
    FakeWifiPathMonitor* wifiMonitor = nullptr;
    std::unique_ptr<SystemNetworkingManager> manager;
    QList<SystemNetworkingUpdate> published;
};
