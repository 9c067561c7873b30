#pragma once

#include "FakeDeviceManager.h"
#include "FakeSavedWifiPasswords.h"
#include "FakeWifiNetworkManager.h"
#include "SystemNetworkingFixture.h"

#include <QObject>

class DiscoverySettingsViewModel;
class NetworksViewModel;

// What the Quick Tests of the network screens build their views on (QML singleton "NetworkDoubles"
// of "Orbel.NetworkTest"): networks view models over a fake network manager that has joined
// "Home", saved "Office", and sees "Cafe" (open), "Secure" (secured) and "Far" (weak).
class NetworkTestDoubles : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList calls READ calls)

public:
    // wired: the Orbel also has an Ethernet uplink; wifi: its configuration reports Wi-Fi.
    Q_INVOKABLE NetworksViewModel* networksModel(bool wired = false, bool wifi = true);
    // An Orbel with Wi-Fi and no uplink that sees no network (before sign-in it refuses scans),
    // with a scan running or not.
    Q_INVOKABLE NetworksViewModel* emptyNetworksModel(bool scanning);
    // Not joined to any network; the scan and the saved list hold one network of each name of
    // SsidSamples (readable and nameless), unsaved in the scan.
    Q_INVOKABLE NetworksViewModel* sampleNetworksModel();
    // SsidSamples as {tag, ssid, readable}.
    Q_INVOKABLE QVariantList ssidSamples() const;
    Q_INVOKABLE void clearCalls() { manager_.calls.clear(); }
    // The desktop's double-click interval, as a desktop sets it.
    Q_INVOKABLE void setDoubleClickInterval(int ms);
    // The Discovery tab's view model over the computer's services: the Orbel's, connected, and
    // "Hotel", inactive; none that is on without a router.
    Q_INVOKABLE DiscoverySettingsViewModel* discoveryModel();

    QStringList calls() const { return manager_.calls; }

private:
    FakeWifiNetworkManager manager_;
    FakeDeviceManager device_;
    FakeSavedWifiPasswords passwords_;
    SystemNetworkingFixture system_;
};
