#pragma once

#include "IDeviceManager.h"
#include "MockDeviceTimings.h"
#include "OrbelFeatures.h"
#include "OrbelInfo.h"

#include <QObject>

// A device manager for previews of the screens: canned data, no network, USB or keyring, and the
// Orbel's timing imitated with fixed waits. Only tests and the screen gallery link it.
//
// Every assignment of the configuration is published (also an unchanged one). A new device state
// that is signed in or waiting for sign-in first sets the canned configuration, then publishes the
// state change.
class MockDeviceManager : public QObject, public IDeviceManager {
    Q_OBJECT

public:
    // The only code that factoryReset() accepts.
    static QString resetToken();
    // The reference that uploadDeviceLogs() returns.
    static QString logUploadReference();

    explicit MockDeviceManager(MockDeviceTimings timings = {}, QObject* parent = nullptr);

    DeviceState deviceState() const override { return deviceState_; }
    void setDeviceState(const DeviceState& state) override;
    std::optional<OrbelConfiguration> configuration() const override { return configuration_; }
    void setConfiguration(std::optional<OrbelConfiguration> configuration);
    QList<User> computers() const override { return computers_; }
    std::optional<User> currentComputer() const override { return currentComputer_; }
    SoftwareUpdateState softwareUpdateState() const override { return softwareUpdateState_; }
    void setSoftwareUpdateState(SoftwareUpdateState state) override { softwareUpdateState_ = state; }
    ListenerList<DeviceUpdate>& listeners() override { return listeners_; }

    // Wi-Fi and USB, no Ethernet, reaching the cloud, with the canned identity.
    OrbelConfiguration cannedConfiguration() const;

    void rediscoverDevice() override {}
    QCoro::Task<std::optional<User>> fetchCurrentUser() override;
    QCoro::Task<QString> requestSignInToken(QString email) override;
    QCoro::Task<> createAccount(QString tokenID, QString token, std::optional<QString> nickname,
                                QString computerName, QString operatingSystem) override;
    QCoro::Task<> deleteComputer(QString id) override;
    QCoro::Task<QList<User>> refreshComputers() override;
    QCoro::Task<> signOut() override;
    QCoro::Task<> factoryReset(QString token) override;
    QCoro::Task<> eraseDevice() override;
    QCoro::Task<> rebootDevice() override;
    QCoro::Task<std::optional<QString>> uploadDeviceLogs() override;

private:
    // Down for the restart (rebooting, then disconnected); whether the double still exists after.
    QCoro::Task<bool> goThroughRestart();

    MockDeviceTimings timings_;
    DeviceState deviceState_ = DeviceState::connectedAuthenticated;
    std::optional<OrbelConfiguration> configuration_;
    ListenerList<DeviceUpdate> listeners_;
    std::optional<User> currentComputer_;
    SoftwareUpdateState softwareUpdateState_ = SoftwareUpdateState::none;
    QList<User> computers_;
    OrbelInfo endpointInfo_;
    OrbelFeatures endpointFeatures_;
};
