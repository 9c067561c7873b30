/*
 * The fixture builds fakes, hands them to a SystemNetworkingManager and keeps plain pointers to
 * them. A test sets the services, lets the monitors report, and then reads the switching commands
 * and the published updates. A test that passes its own service source works with that one, and
 * the services pointer stays null.
 */
#pragma once

#include "FakeAPIClient.h"
#include "FakePathMonitors.h"
#include "SystemNetworkingManager.h"
#include "UserSettingsManager.h"

#include <memory>

// Network services that a test sets directly; records each switching ("on <id>", "off <id>",
// "wifi off") and refuses it while refuse is set.
class FakeNetworkServiceSource : public INetworkServiceSource {
public:
    QCoro::Task<QList<NetworkService>> networkServices() override {
        ++listings;
        co_return QList<NetworkService>(services); // a copy: QCoro moves a returned lvalue
    }
    // For a service made by the fixture's service("eth0", ...), switching it off records "off
    // id:eth0".
    QCoro::Task<void> setServiceEnabled(NetworkService service, bool enabled) override {
        command((enabled ? QStringLiteral("on ") : QStringLiteral("off ")) + service.id);
        co_return;
    }
    QCoro::Task<void> turnWifiOff() override {
        command(QStringLiteral("wifi off"));
        co_return;
    }

    QList<NetworkService> services;
    int listings = 0;
    QStringList commands;
    bool refuse = false;

private:
    void command(const QString& text) {
        // Recorded before the refusal, so commands also holds the attempts that failed. The
        // exception reaches whoever awaits the task.
        commands.append(text);
        if (refuse) {
            throw std::runtime_error("refused");
        }
    }
};

// A system networking manager over fakes, with every wait shortened, that records what it publishes.
struct SystemNetworkingFixture : Listener {
    explicit SystemNetworkingFixture(std::unique_ptr<INetworkServiceSource> source = nullptr) {
        SystemNetworkingManager::Backends backends;
        if (source) {
            backends.services = std::move(source);
        } else {
            auto fake = std::make_unique<FakeNetworkServiceSource>();
            // The plain pointer is taken before the move, which leaves the unique_ptr empty. The
            // monitors below are handled the same way.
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
        // The callback captures this, so the fixture has to stay where it was constructed.
        manager->listeners.add(*this,
                               [this](const SystemNetworkingUpdate& update) { published.append(update); });
    }

    // A service whose id is "id:" followed by its name.
    static NetworkService service(const QString& name, std::optional<QString> router, bool isWifi = false) {
        return {NetworkInterface{name, std::move(router), std::nullopt, true}, isWifi,
                QStringLiteral("id:") + name};
    }
    // Starts from default preferences and stores them whole, so other preferences of that
    // interface are replaced too. The settings are shared and outlive the fixture.
    static void setScanning(const QString& name, bool shouldScan) {
        NetworkInterfacePreferences preferences;
        preferences.shouldScan = shouldScan;
        UserSettingsManager::shared().setInterfacePreferences(preferences, name);
    }

    // Declared before the manager, which gets its address. Members are destroyed in reverse order,
    // so the client is still there while the manager goes.
    FakeAPIClient api;
    // Null when the test supplied its own source.
    FakeNetworkServiceSource* services = nullptr;
    FakePathMonitor* orbelMonitor = nullptr;
    FakeWifiPathMonitor* wifiMonitor = nullptr;
    std::unique_ptr<SystemNetworkingManager> manager;
    QList<SystemNetworkingUpdate> published;
};
