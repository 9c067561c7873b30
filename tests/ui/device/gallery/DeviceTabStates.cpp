// Gallery states of the Orbel, Manage, Computers and General tabs, over a fake device manager.
#include "GalleryState.h"

#include "ComputersViewModel.h"
#include "DeviceViewModel.h"
#include "FakeDeviceManager.h"
#include "GeneralSettingsViewModel.h"
#include "IAutostartManager.h"
#include "ManageViewModel.h"
#include "UploadLogsViewModel.h"
#include "UserSettingsManager.h"

#include <QQuickItem>

namespace {

OrbelConfiguration configuration(OrbelType type, bool wifi) {
    OrbelConfiguration config;
    config.info.orbelType = type;
    config.info.serialNumber = QStringLiteral("ORB-0001");
    config.info.softwareVersion = OrbelSoftwareVersion(QStringLiteral("2.5.10"), type);
    config.info.macAddresses = {wifi ? std::optional<QString>(QStringLiteral("a4:5e:60:01:02:03"))
                                     : std::nullopt,
                                QStringLiteral("a4:5e:60:01:02:04"), QStringLiteral("a4:5e:60:01:02:05")};
    config.features = {wifi, true, type == OrbelType::endpoint};
    return config;
}

FakeDeviceManager* manager(QObject& owner, DeviceState::Case state) {
    auto* fake = new FakeDeviceManager;
    fake->setParent(&owner);
    fake->state = DeviceState(state);
    return fake;
}

User user(const QString& id, const QString& name, const QString& os, int day) {
    const QDateTime created(QDate(2024, 12, day), QTime(9 + day % 8, 15));
    return User{name, QString(), id, os, created, created.addDays(3)};
}

QVariantMap deviceState(QObject& owner, OrbelType type, bool wifi) {
    UserSettingsManager::shared().setDeviceInterface(NetworkInterface{QStringLiteral("Yorv Tarnic Orbel"),
                                                                      QStringLiteral("192.168.61.1"),
                                                                      QStringLiteral("192.168.61.23"), true});
    FakeDeviceManager* fake = manager(owner, DeviceState::connectedAuthenticated);
    fake->config = configuration(type, wifi);
    return {{QStringLiteral("model"), QVariant::fromValue(new DeviceViewModel(fake, &owner))}};
}

QVariantMap manageState(QObject& owner, DeviceState::Case state) {
    return {{QStringLiteral("model"),
             QVariant::fromValue(new ManageViewModel(manager(owner, state), {}, &owner))}};
}

// Opens the sheet of the given object name.
std::function<void(QObject&)> openSheet(const char* name) {
    return [name](QObject& root) {
        if (QObject* sheet = root.findChild<QObject*>(QString::fromLatin1(name))) {
            QMetaObject::invokeMethod(sheet, "open");
        }
    };
}

class GalleryAutostart : public IAutostartManager {
public:
    bool isEnabled() const override { return true; }
    void setEnabled(bool) override {}
};

const GalleryRegistration orbelEndpoint({
    .folder = "device",
    .state = "OrbelEndpoint",
    .qmlFile = "DeviceTab.qml",
    .prepare = [](QObject& owner) { return deviceState(owner, OrbelType::endpoint, true); },
    .settleMs = 1200,
});
const GalleryRegistration orbelGateway({
    .folder = "device",
    .state = "OrbelGateway",
    .qmlFile = "DeviceTab.qml",
    .prepare = [](QObject& owner) { return deviceState(owner, OrbelType::gateway, true); },
});
const GalleryRegistration orbelGatewayNoWifi({
    .folder = "device",
    .state = "OrbelGatewayNoWifi",
    .qmlFile = "DeviceTab.qml",
    .prepare = [](QObject& owner) { return deviceState(owner, OrbelType::gateway, false); },
});

const GalleryRegistration manageSignedIn({
    .folder = "device",
    .state = "ManageSignedIn",
    .qmlFile = "ManageTab.qml",
    .prepare = [](QObject& owner) { return manageState(owner, DeviceState::connectedAuthenticated); },
});
const GalleryRegistration manageNotSignedIn({
    .folder = "device",
    .state = "ManageNotSignedIn",
    .qmlFile = "ManageTab.qml",
    .prepare = [](QObject& owner) { return manageState(owner, DeviceState::connectedNotAuthenticated); },
});
const GalleryRegistration manageDisconnected({
    .folder = "device",
    .state = "ManageDisconnected",
    .qmlFile = "ManageTab.qml",
    .prepare = [](QObject& owner) { return manageState(owner, DeviceState::disconnected); },
});
const GalleryRegistration manageUploadSheet({
    .folder = "device",
    .state = "ManageUploadSheet",
    .qmlFile = "ManageTab.qml",
    .prepare =
        [](QObject& owner) {
            FakeDeviceManager* fake = manager(owner, DeviceState::connectedAuthenticated);
            fake->uploadAnswer = QStringLiteral("upload-1");
            auto* model = new ManageViewModel(fake, {}, &owner);
            model->uploadLogsModel()->uploadLogs();
            return QVariantMap{{QStringLiteral("model"), QVariant::fromValue(model)}};
        },
    .ready = openSheet("logsSheet"),
});
const GalleryRegistration manageAppLogsSheet({
    .folder = "device",
    .state = "ManageAppLogsSheet",
    .qmlFile = "ManageTab.qml",
    .prepare = [](QObject& owner) { return manageState(owner, DeviceState::connectedAuthenticated); },
    .ready = openSheet("appLogsSheet"),
});
const GalleryRegistration manageRebootSheet({
    .folder = "device",
    .state = "ManageRebootSheet",
    .qmlFile = "ManageTab.qml",
    .prepare = [](QObject& owner) { return manageState(owner, DeviceState::connectedAuthenticated); },
    .ready = openSheet("rebootSheet"),
    .settleMs = 1000,
});
const GalleryRegistration manageEraseSheet({
    .folder = "device",
    .state = "ManageEraseSheet",
    .qmlFile = "ManageTab.qml",
    .prepare = [](QObject& owner) { return manageState(owner, DeviceState::connectedAuthenticated); },
    .ready = openSheet("eraseSheet"),
    .settleMs = 1000,
});
const GalleryRegistration manageResetSheet({
    .folder = "device",
    .state = "ManageResetSheet",
    .qmlFile = "ManageTab.qml",
    .prepare = [](QObject& owner) { return manageState(owner, DeviceState::connectedNotAuthenticated); },
    .ready = openSheet("resetSheet"),
    .settleMs = 1000,
});

const GalleryRegistration computersLoading({
    .folder = "device",
    .state = "ComputersLoading",
    .qmlFile = "ComputersTab.qml",
    .prepare =
        [](QObject& owner) {
            FakeDeviceManager* fake = manager(owner, DeviceState::connectedAuthenticated);
            fake->gate = std::make_shared<CallGate>(); // the first load never ends here
            return QVariantMap{
                {QStringLiteral("model"), QVariant::fromValue(new ComputersViewModel(fake, &owner))}};
        },
});
const GalleryRegistration computersEmpty({
    .folder = "device",
    .state = "ComputersEmpty",
    .qmlFile = "ComputersTab.qml",
    .prepare =
        [](QObject& owner) {
            FakeDeviceManager* fake = manager(owner, DeviceState::connectedAuthenticated);
            fake->currentUserAnswer =
                user(QStringLiteral("me"), QStringLiteral("ada-x1"), QStringLiteral("Debian 12.0.0"), 2);
            fake->usersAnswer = {*fake->currentUserAnswer};
            return QVariantMap{
                {QStringLiteral("model"), QVariant::fromValue(new ComputersViewModel(fake, &owner))}};
        },
});
const GalleryRegistration computersList({
    .folder = "device",
    .state = "ComputersList",
    .qmlFile = "ComputersTab.qml",
    .prepare =
        [](QObject& owner) {
            FakeDeviceManager* fake = manager(owner, DeviceState::connectedAuthenticated);
            fake->currentUserAnswer =
                user(QStringLiteral("me"), QStringLiteral("ada-x1"), QStringLiteral("Debian 12.0.0"), 2);
            fake->usersAnswer = {
                *fake->currentUserAnswer,
                user(QStringLiteral("u2"), QStringLiteral("Workstation"), QStringLiteral("Linux 6.1"), 5),
                user(QStringLiteral("u3"),
                     QStringLiteral("<b>Grace's</b> very long computer name that elides"),
                     QStringLiteral("macOS 14.2"), 30),
                user(QStringLiteral("u4"), QStringLiteral("kitchen-pc"), QStringLiteral("Windows 11"), 12)};
            auto* model = new ComputersViewModel(fake, &owner);
            model->setSelectedComputerText(QStringLiteral("u2"));
            return QVariantMap{{QStringLiteral("model"), QVariant::fromValue(model)}};
        },
});

const GalleryRegistration general({
    .folder = "device",
    .state = "General",
    .qmlFile = "GeneralTab.qml",
    .prepare =
        [](QObject& owner) {
            UserSettingsManager::shared().setAutofillPassword(false);
            auto* model = new GeneralSettingsViewModel(std::make_shared<GalleryAutostart>(), nullptr, &owner);
            UserSettingsManager::shared().setAutofillPassword(true);
            return QVariantMap{{QStringLiteral("model"), QVariant::fromValue(model)}};
        },
});

} // namespace
