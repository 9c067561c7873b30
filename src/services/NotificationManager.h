#pragma once

#include "DeviceAlert.h"
#include "DeviceState.h"
#include "ListenerList.h"
#include "NetworkState.h"
#include "NetworkUpdate.h"
#include "NotificationContent.h"
#include "SoftwareUpdateState.h"

#include <QObject>
#include <QString>

#include <optional>

class DeviceUpdate;
class IDeviceManager;
class INetworkManager;
class INotificationPoster;
class ISocketManager;
class SocketUpdate;

// Turns the device, network and socket managers' updates into user notifications: the Orbel's
// state and software update, its uplink and Haverel changes, the first blocked address of the
// run and four firewall events. Texts come from the string table "Notifications".
//
// A device state is posted when it differs from the one before (the same state assigned again
// posts nothing); software-update notifications are always posted. Uplink notifications follow
// the Orbel's own changes (not the app's reset of what it knew: a sign-out, the app's end; nor a
// read of the connection that failed, after which the next one read is told against the uplink
// before it) and only while the Orbel is connectedAuthenticated, firewall notifications only
// while it is in a state other than detected, initializing, initialized, disconnected and
// rebootRequired; before the first device state neither is posted.
class NotificationManager : public QObject, public Listener {
    Q_OBJECT
public:
    // The poster must outlive the manager.
    explicit NotificationManager(INotificationPoster& poster, QObject* parent = nullptr);

    // The process-wide instance, posting to the desktop's notification service.
    static NotificationManager& shared();

    // Listens to the device, network and socket managers, in this order. Call once; the
    // callbacks do nothing once this manager is gone.
    void registerListeners(INetworkManager& networkManager, IDeviceManager& deviceManager,
                           ISocketManager& socketManager);

    void onDeviceUpdate(const DeviceUpdate& update);
    void onNetworkUpdate(const NetworkUpdate& update);
    void onSocketUpdate(const SocketUpdate& update);

    // What a new device state shows; none for connectedAuthenticated, connectedNotAuthenticated
    // and initialized. An error's own message is not shown.
    static std::optional<NotificationContent> notificationContent(const DeviceState& state);
    // What a software-update state shows; none for `none`.
    static std::optional<NotificationContent> softwareUpdateContent(SoftwareUpdateState state);
    // What a change of the Orbel's uplink from oldState to newState shows, if anything.
    static std::optional<NotificationContent> haverelNotificationContent(const NetworkState& newState,
                                                                         const NetworkState& oldState);
    // What a firewall alert shows; none for every other alert.
    static std::optional<NotificationContent> firewallContent(const DeviceAlert& alert);

    // The string table of every title and body.
    static const QString stringsFileName;

    bool shouldSendNetworkNotifications() const { return shouldSendNetworkNotifications_; }
    bool shouldSendFirewallNotifications() const { return shouldSendFirewallNotifications_; }
    bool shouldSendIPBlockNotifications() const { return shouldSendIPBlockNotifications_; }

private:
    void post(const std::optional<NotificationContent>& content);
    void onUplinkChange(const NetworkUpdate::StateChange& change);

    INotificationPoster& poster_;
    bool shouldSendNetworkNotifications_ = false;
    bool shouldSendFirewallNotifications_ = false;
    bool shouldSendIPBlockNotifications_ = true;    // the blocked-address notification is sent once a run
    std::optional<NetworkState> beforeFailedReads_; // the uplink before reads that failed, while they last
};
