/*
 * Turns device, network and socket updates into at most one desktop notification each.
 * registerListeners ties the three sources to the handlers; a handler checks its flags, asks a
 * content function for the text and passes the result to post(), which drops an empty one. Device
 * updates set the flags that let network and firewall news through, so what a network or socket
 * update leads to depends on the device state seen before it. The content functions only choose
 * and fill in texts and change no member.
 */
#include "NotificationManager.h"

#include "DesktopNotificationPoster.h"
#include "DeviceUpdate.h"
#include "IDeviceManager.h"
#include "INetworkManager.h"
#include "INotificationPoster.h"
#include "ISocketManager.h"
#include "LocalizedStrings.h"
#include "NetworkUpdate.h"
#include "NotConnectedText.h"
#include "SocketUpdate.h"

#include <QPointer>

const QString NotificationManager::stringsFileName = QStringLiteral("Notifications");

namespace {

QString text(const QString& key) {
    return localizedString(NotificationManager::stringsFileName, key);
}

// The content under an identifier with its title and body keys; a body with an argument has its
// one placeholder "%1" filled in (once, so a "%1" inside the argument stays as it is).
NotificationContent content(const QString& id, const QString& titleKey, const QString& bodyKey,
                            const std::optional<QString>& argument = std::nullopt) {
    QString body = text(bodyKey);
    // arg() on a text without a placeholder prints a runtime warning, so such a body is left
    // alone.
    if (argument && body.contains(QLatin1String("%1"))) {
        body = body.arg(*argument);
    }
    return NotificationContent{id, text(titleKey), body};
}

// "Ethernet" with a wired uplink, else the Wi-Fi network's SSID, else the common "not connected".
QString connectionName(const Connection& connection) {
    if (connection.ethernet) {
        return QStringLiteral("Ethernet");
    }
    if (connection.wifi) {
        return connection.wifi->network.ssid;
    }
    return notConnectedText();
}

// The Wi-Fi network's SSID, or "Network" without a Wi-Fi uplink.
QString wifiName(const Connection& connection) {
    return connection.wifi ? connection.wifi->network.ssid : QStringLiteral("Network");
}

// An empty result does not suppress a notification, it only leaves the body without its argument
// text. Callers therefore have to filter the state first, as connectionChangeContent does.
QString haverelStatusMessage(HaverelState state) {
    switch (state) {
    case HaverelState::failed:
        return QStringLiteral("Haverel has failed.");
    case HaverelState::connected:
        return QStringLiteral("Connected to Haverel Overlay");
    case HaverelState::connecting:
        return QStringLiteral("Connecting to Haverel...");
    case HaverelState::disconnected:
        return QStringLiteral("Haverel is disconnected.");
    case HaverelState::disabled:
    case HaverelState::unknown:
        break;
    }
    return {};
}

std::optional<NotificationContent> connectedContent(const Connection& connection) {
    // Both variants use the id "connected", so a later one takes the place of the one on screen.
    if (connection.captivePortalDetected) {
        return content(QStringLiteral("connected"), QStringLiteral("connectedCaptivePortalTitle"),
                       QStringLiteral("connectedCaptivePortalBody"), connectionName(connection));
    }
    return content(QStringLiteral("connected"), QStringLiteral("connectedTitle"),
                   QStringLiteral("connectedBody"), connectionName(connection));
}

// Between two connected states: a newly detected captive portal, else a change of an active
// Haverel state while no portal is detected.
std::optional<NotificationContent> connectionChangeContent(const Connection& newConnection,
                                                           const Connection& oldConnection) {
    // The portal test comes first: when one update brings both a new portal and a new Haverel
    // state, only the portal is announced. Its id differs from "connected", so it does not replace
    // that notification.
    if (!oldConnection.captivePortalDetected && newConnection.captivePortalDetected) {
        return content(QStringLiteral("captivePortal"), QStringLiteral("connectedCaptivePortalTitle"),
                       QStringLiteral("connectedCaptivePortalBody"), wifiName(newConnection));
    }
    // A portal that goes away is not news in itself. With the portal flag going from true to false
    // and the Haverel state unchanged, the first test ends it here; if the Haverel state changed
    // to an active one as well, that change is announced.
    if (newConnection.haverelState == oldConnection.haverelState || newConnection.captivePortalDetected ||
        !haverelStateIsActive(newConnection.haverelState)) {
        return std::nullopt;
    }
    return content(QStringLiteral("haverel"), QStringLiteral("haverelTitle"), QStringLiteral("haverelBody"),
                   haverelStatusMessage(newConnection.haverelState));
}

} // namespace

NotificationManager::NotificationManager(INotificationPoster& poster, QObject* parent)
    : QObject(parent)
    , poster_(poster) {}

NotificationManager& NotificationManager::shared() {
    // Lives for the whole process, like the desktop's own connection to it.
    static auto* poster = new DesktopNotificationPoster();
    // The poster is created first because the manager is built on it. Neither is deleted, so no
    // destructor at process exit can pull the poster away from a late update.
    static auto* instance = new NotificationManager(*poster);
    return *instance;
}

void NotificationManager::registerListeners(INetworkManager& networkManager, IDeviceManager& deviceManager,
                                            ISocketManager& socketManager) {
    // The pointer becomes null when this object is destroyed, so a listener record that is still
    // held elsewhere does nothing instead of calling into a dead object.
    const QPointer<NotificationManager> self(this);
    deviceManager.addListener(*this, [self](const DeviceUpdate& update) {
        if (self) {
            self->onDeviceUpdate(update);
        }
    });
    networkManager.addListener(*this, [self](const NetworkUpdate& update) {
        if (self) {
            self->onNetworkUpdate(update);
        }
    });
    socketManager.listeners().add(*this, [self](const SocketUpdate& update) {
        if (self) {
            self->onSocketUpdate(update);
        }
    });
}

void NotificationManager::onDeviceUpdate(const DeviceUpdate& update) {
    switch (update.kind()) {
    case DeviceUpdate::Kind::deviceState: {
        const DeviceState::Case state = update.newState().kind();
        // The flags follow every device state update, even one that repeats the current state and
        // posts nothing. Uplink and blocked address notifications need an authenticated
        // connection.
        shouldSendNetworkNotifications_ = state == DeviceState::connectedAuthenticated;
        // This is a list of exclusions: a state that is not named, such as
        // connectedNotAuthenticated, rebooting or error, lets firewall alerts through.
        shouldSendFirewallNotifications_ =
            state != DeviceState::detected && state != DeviceState::initializing &&
            state != DeviceState::initialized && state != DeviceState::disconnected &&
            state != DeviceState::rebootRequired;
        // Every assignment arrives here, also of the state the Orbel already has: only a change
        // is news (a launch that finds nothing goes from disconnected to disconnected).
        if (!(update.newState() == update.oldState())) {
            post(notificationContent(update.newState()));
        }
        break;
    }
    case DeviceUpdate::Kind::softwareUpdate:
        // There is no comparison with an earlier state here, so a repeated stage is posted again
        // under the same id.
        post(softwareUpdateContent(update.softwareUpdateState()));
        break;
    case DeviceUpdate::Kind::orbelConfiguration:
    case DeviceUpdate::Kind::manualConfigurationRequired:
        break;
    }
}

void NotificationManager::onNetworkUpdate(const NetworkUpdate& update) {
    // Uplink changes are passed on whatever the flags say, because onUplinkChange has to keep its
    // memory of failed reads current even while notifications are off.
    if (const auto* change = update.networkState()) {
        onUplinkChange(*change);
    } else if (update.ipBlocked() && shouldSendNetworkNotifications_ && shouldSendIPBlockNotifications_) {
        // Cleared with the first notification, so a burst of blocked addresses does not flood the
        // desktop. An address blocked while network notifications are off leaves the flag
        // untouched.
        shouldSendIPBlockNotifications_ = false;
        // The address is not shown.
        post(content(QStringLiteral("blockedIP"), QStringLiteral("blockedIPTitle"),
                     QStringLiteral("blockedIPBody")));
    }
}

// Keeps failed reads from looking like uplink news. Suppose a failed read turns connected(A) into
// disconnected, and the Orbel then reports connected(A): the old state used is the remembered
// connected(A), the two connections match and nothing is posted. Without the memory the user would
// be told of a new connection.
void NotificationManager::onUplinkChange(const NetworkUpdate::StateChange& change) {
    switch (change.cause) {
    case NetworkUpdate::Cause::failedRead:
        // Only the first failed read of a run is remembered; the old state of a later one may
        // itself come from a failed read.
        if (!beforeFailedReads_) {
            beforeFailedReads_ = change.oldState;
        }
        return;
    case NetworkUpdate::Cause::reset:
        // After a reset the remembered state no longer applies, so the next change from the Orbel
        // is compared with its own old state.
        beforeFailedReads_.reset();
        return;
    case NetworkUpdate::Cause::orbel:
        break;
    }
    // Taking the remembered state also empties it, before the flag is tested. A change that
    // arrives while notifications are off therefore still ends the run of failed reads.
    const NetworkState oldState = std::exchange(beforeFailedReads_, std::nullopt).value_or(change.oldState);
    if (shouldSendNetworkNotifications_) {
        post(haverelNotificationContent(change.newState, oldState));
    }
}

void NotificationManager::onSocketUpdate(const SocketUpdate& update) {
    if (shouldSendFirewallNotifications_ && update.alert()) {
        post(firewallContent(*update.alert()));
    }
}

std::optional<NotificationContent> NotificationManager::notificationContent(const DeviceState& state) {
    switch (state.kind()) {
    case DeviceState::detected:
        return content(QStringLiteral("detected"), QStringLiteral("detectedTitle"),
                       QStringLiteral("detectedBody"));
    case DeviceState::initializing:
        return content(QStringLiteral("initializing"), QStringLiteral("initializingTitle"),
                       QStringLiteral("initializingBody"));
    case DeviceState::disconnected:
        // The uplink's disconnect notifications use this id too, so the later of the two replaces
        // the other.
        return content(QStringLiteral("disconnected"), QStringLiteral("deviceDisconnectedTitle"),
                       QStringLiteral("deviceDisconnectedBody"));
    case DeviceState::rebootRequired:
        return content(QStringLiteral("rebootRequired"), QStringLiteral("rebootRequiredTitle"),
                       QStringLiteral("rebootRequiredBody"));
    case DeviceState::rebooting:
        return content(QStringLiteral("rebooting"), QStringLiteral("rebootingTitle"),
                       QStringLiteral("rebootingBody"));
    case DeviceState::error:
        return content(QStringLiteral("error"), QStringLiteral("deviceErrorTitle"),
                       QStringLiteral("deviceErrorBody"));
    // These states are silent. Naming them instead of using a default lets the compiler warn about
    // a state that is not handled.
    case DeviceState::connectedAuthenticated:
    case DeviceState::connectedNotAuthenticated:
    case DeviceState::initialized:
        break;
    }
    return std::nullopt;
}

std::optional<NotificationContent> NotificationManager::softwareUpdateContent(SoftwareUpdateState state) {
    // One id for all stages, so installing replaces downloading and a failure replaces either.
    const QString id = QStringLiteral("softwareUpdate");
    switch (state) {
    case SoftwareUpdateState::downloading:
        return content(id, QStringLiteral("softwareUpdateDownloadingTitle"),
                       QStringLiteral("softwareUpdateDownloadingBody"));
    case SoftwareUpdateState::installing:
        return content(id, QStringLiteral("softwareUpdateInstallingTitle"),
                       QStringLiteral("softwareUpdateInstallingBody"));
    case SoftwareUpdateState::failed:
        return content(id, QStringLiteral("softwareUpdateFailedTitle"),
                       QStringLiteral("softwareUpdateFailedBody"));
    case SoftwareUpdateState::none:
        break;
    }
    return std::nullopt;
}

std::optional<NotificationContent>
NotificationManager::haverelNotificationContent(const NetworkState& newState, const NetworkState& oldState) {
    using Kind = NetworkState::Kind;
    // The new state decides first; the old one matters only for disconnected and connected.
    // Payloads are dereferenced without a check, which relies on each kind carrying its own: a
    // connection for connected, a network for connecting, connectingFailed and disconnecting.
    switch (newState.kind()) {
    case Kind::connecting:
        return content(QStringLiteral("connecting"), QStringLiteral("connectingTitle"),
                       QStringLiteral("connectingBody"), newState.network()->ssid);
    case Kind::connectingFailed:
        // The SSID and the reason share the one placeholder: "Home" with the message "Timed out"
        // gives "Home: Timed out".
        return content(QStringLiteral("connectingFailed"), QStringLiteral("connectingFailedTitle"),
                       QStringLiteral("connectingFailedBody"),
                       newState.network()->ssid + QStringLiteral(": ") + newState.errorMessage());
    case Kind::disconnecting:
        return std::nullopt;
    case Kind::disconnected:
        // The name comes from the old state, as disconnected carries no network. Coming from
        // disconnecting gives the manual wording, coming from connected the wording for a lost
        // uplink; after connecting or connectingFailed nothing is posted.
        if (oldState.kind() == Kind::disconnecting) {
            return content(QStringLiteral("disconnected"), QStringLiteral("disconnectedManuallyTitle"),
                           QStringLiteral("disconnectedManuallyBody"), oldState.network()->ssid);
        }
        if (oldState.kind() == Kind::connected) {
            return content(QStringLiteral("disconnected"), QStringLiteral("disconnectedTitle"),
                           QStringLiteral("disconnectedBody"), connectionName(*oldState.connection()));
        }
        return std::nullopt;
    case Kind::connected:
        // Only connecting and disconnected lead to a "connected" notification. From connected to
        // connected just the differences count, and a return from disconnecting or
        // connectingFailed stays silent.
        switch (oldState.kind()) {
        case Kind::connecting:
        case Kind::disconnected:
            return connectedContent(*newState.connection());
        case Kind::connected:
            return connectionChangeContent(*newState.connection(), *oldState.connection());
        case Kind::connectingFailed:
        case Kind::disconnecting:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<NotificationContent> NotificationManager::firewallContent(const DeviceAlert& alert) {
    switch (alert.kind()) {
    case DeviceAlert::Kind::newRoutingScenarioApplied:
    case DeviceAlert::Kind::countryBlocklistUpdated:
    case DeviceAlert::Kind::firewallRulesUpdated:
    case DeviceAlert::Kind::domainBlocklistUpdated: {
        const QString name = alert.name();
        // The alert's name serves as the id and as the stem of both keys: a name "x" reads
        // "xTitle" and "xBody". A new alert kind listed here needs those two entries in the string
        // table.
        return content(name, name + QStringLiteral("Title"), name + QStringLiteral("Body"));
    }
    // Other alerts are dropped, and because of this default a newly added kind stays silent until
    // it is listed above.
    default:
        return std::nullopt;
    }
}

// An empty optional means there is nothing to tell, so callers can pass on a content function's
// result unchecked.
void NotificationManager::post(const std::optional<NotificationContent>& content) {
    if (content) {
        poster_.post(content->id, content->title, content->body);
    }
}
