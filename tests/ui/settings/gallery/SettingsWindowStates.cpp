// Gallery states of the settings window: the tabs of three device states, over a fake device
// manager, with the real pages.
#include "GalleryState.h"

#include "FakeDeviceManager.h"
#include "SettingsTabViewController.h"
#include "UserSettingsManager.h"

namespace {

OrbelConfiguration configuration() {
    OrbelConfiguration config;
    config.info.orbelType = OrbelType::endpoint;
    config.info.serialNumber = QStringLiteral("ORB-0001");
    config.info.softwareVersion = OrbelSoftwareVersion(QStringLiteral("2.5.10"), OrbelType::endpoint);
    config.info.macAddresses = {QStringLiteral("a4:5e:60:01:02:03"), QStringLiteral("a4:5e:60:01:02:04"),
                                QStringLiteral("a4:5e:60:01:02:05")};
    config.features = {true, true, true};
    return config;
}

// The controller for a device in the given state; the tabs are built once the view exists, on
// its engine, with the given tab selected (and Discovery revealed when asked).
GalleryState settingsState(const char* name, DeviceState::Case state, int selected, bool alt = false) {
    // The lambdas run later, after this function has returned, so they capture state, selected and
    // alt by value.
    return GalleryState{
        .folder = "settings",
        .state = name,
        .qmlFile = "SettingsWindow.qml",
        .prepare =
            [state](QObject& owner) {
                UserSettingsManager::shared().setDeviceInterface(
                    NetworkInterface{QStringLiteral("Yorv Tarnic Orbel"), QStringLiteral("192.168.61.1"),
                                     QStringLiteral("192.168.61.23"), true});
                auto* device = new FakeDeviceManager;
                // Both objects belong to owner. The device is added first and so deleted first, an
                // order the controller withstands (see destroyedControllerLeavesNoListener in the
                // tests of the tabs).
                device->setParent(&owner);
                // The ready step gets only the root object, so it looks the device up by this name
                // under the controller's parent.
                device->setObjectName(QStringLiteral("galleryDevice"));
                device->state = DeviceState(state);
                // Without a configuration the Networks tab of the signed-in states would be a bare
                // slot with no label or icon.
                device->config = configuration();
                auto* controller = new SettingsTabViewController(&owner);
                return QVariantMap{{QStringLiteral("controller"), QVariant::fromValue(controller)}};
            },
        .ready =
            [selected, alt](QObject& root) {
                auto* controller = root.property("controller").value<SettingsTabViewController*>();
                auto* device =
                    controller->parent()->findChild<FakeDeviceManager*>(QStringLiteral("galleryDevice"));
                // This call builds the tabs, so it comes before the extra tab of the Alt key and
                // before the selection, whose index counts into the finished row.
                controller->configure(nullptr, device, nullptr);
                if (alt) {
                    controller->altKeyPressed();
                }
                controller->setCurrentIndex(selected);
            },
        .settleMs = 1000,
    };
}

// The index counts the tabs that the state shows: signed in, 2 is Orbel; not signed in, 3 is
// Manage; disconnected, 0 is General.
const GalleryRegistration signedIn(settingsState("SignedInOrbel", DeviceState::connectedAuthenticated, 2));
const GalleryRegistration notSignedIn(settingsState("NotSignedInManage",
                                                    DeviceState::connectedNotAuthenticated, 3));
const GalleryRegistration disconnected(settingsState("DisconnectedGeneral", DeviceState::disconnected, 0));
// Discovery is added after the five tabs of the signed-in state, at index 5; the selected tab, 1,
// is Computers.
const GalleryRegistration discovery(settingsState("SignedInDiscovery", DeviceState::connectedAuthenticated, 1,
                                                  true));

} // namespace
