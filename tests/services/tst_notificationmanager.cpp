/*
 * Feeds device, network and socket updates straight into a notification manager and compares what
 * it posts with the expected identifier, title and text. Most tests are tables: a data function
 * adds the input columns and then the three content columns, and the test sends the update, takes
 * the single post and compares it with the row. Which updates may post depends on the last device
 * state the manager heard, so tests send a device state first and clear what it posted. The uplink
 * table is shared by three tests that differ in the cause attached to the updates. The last test
 * goes through the listener lists instead of calling the handlers directly.
 */
#include "INotificationPoster.h"
#include "NotificationManager.h"
#include "SocketIoClient.h"
#include "SocketManager.h"
#include "SocketUpdate.h"

#include "DeviceManagerStub.h"
#include "NetworkManagerStub.h"
#include "TestEnvironment.h"

#include <stdexcept>

// Qt Test stores table cells as QVariant, so each custom type used in addColumn and QFETCH has to
// be declared as a metatype.
Q_DECLARE_METATYPE(DeviceState::Case)
Q_DECLARE_METATYPE(SoftwareUpdateState)
Q_DECLARE_METATYPE(NetworkState)
Q_DECLARE_METATYPE(DeviceAlert::Kind)
Q_DECLARE_METATYPE(std::optional<DeviceState::Case>)

namespace {

// Stands in for the desktop notifications and keeps posts in the order they were made. Nothing is
// removed until a test takes or clears it, so leftovers from a setup step would be counted in the
// next check.
class RecordingPoster : public INotificationPoster {
public:
    QList<NotificationContent> posts;
    void post(const QString& identifier, const QString& title, const QString& body) override {
        posts.append({identifier, title, body});
    }
};

// The old state is fixed as disconnected. An update to disconnected therefore reports no change:
// it closes the gates without being a transition that posts.
DeviceUpdate stateUpdate(DeviceState::Case state) {
    return DeviceUpdate::deviceState(DeviceState(state), DeviceState(DeviceState::disconnected));
}

// A manager that knows the Orbel as signed in, with nothing posted yet.
struct SignedInManager {
    // The poster has to come before the manager, which is constructed with a reference to it. The
    // tests also unpack this struct by position as poster, then manager, so the order of the
    // members matters twice.
    RecordingPoster poster;
    NotificationManager manager{poster};
    SignedInManager() {
        manager.onDeviceUpdate(stateUpdate(DeviceState::connectedAuthenticated));
        poster.posts.clear();
    }
};

// Only the name is set, because the notification texts checked here use nothing else of a network.
WifiNetwork network(const QString& ssid) {
    return WifiNetwork{ssid, std::nullopt, std::nullopt, std::nullopt};
}

// By default Haverel is connected and there is no portal, so a row names only the part it is
// about.
Connection wifiConnection(const QString& ssid, HaverelState haverel = HaverelState::connected,
                          bool captivePortal = false) {
    Connection connection;
    connection.wifi = WirelessConnection{network(ssid), {}};
    connection.haverelState = haverel;
    connection.captivePortalDetected = captivePortal;
    return connection;
}

// Both parts are filled in on purpose: a text that named Cafe would show that the Wi-Fi part had
// been used.
Connection ethernetConnection() {
    Connection connection = wifiConnection(QStringLiteral("Cafe")); // the wired part wins
    connection.ethernet = WiredConnection{{QStringLiteral("10.0.0.2"), QStringLiteral("10.0.0.1")}};
    return connection;
}

// The address is fixed because a later test checks that it does not appear in the notification
// text.
BlockedIP blockedIP() {
    return BlockedIP{QStringLiteral("DE"), QStringLiteral("203.0.113.9"), QDateTime::currentDateTimeUtc()};
}

// The expected content for rows where nothing may be posted. It equals what takePost returns for
// an empty list, so silent rows go through the same comparison as the others.
const NotificationContent none;

} // namespace

class TestNotificationManager : public QObject {
    Q_OBJECT

    // The manager's one post since the last call, or an empty content when there was none.
    static NotificationContent takePost(RecordingPoster& poster) {
        // QVERIFY2 returns without a value when it fails, which would not compile in a function
        // that returns content, hence the lambda. The failure is still recorded, and the function
        // goes on to hand out the first post. Taking it also removes it, so the next call sees
        // only newer posts.
        [&] { QVERIFY2(poster.posts.size() <= 1, "more than one notification"); }();
        return poster.posts.isEmpty() ? NotificationContent() : poster.posts.takeFirst();
    }

    // Must be called after a table's own columns, since each row streams its inputs first and then
    // id, title and body. The names must match those fetched in compareToColumns.
    static void addContentColumns() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
    }
    // QFETCH reads the current row of whichever test is running, so this works from a helper. A
    // failed comparison leaves only the helper; the calling test continues.
    static void compareToColumns(const NotificationContent& posted) {
        QFETCH(QString, id);
        QFETCH(QString, title);
        QFETCH(QString, body);
        QCOMPARE(posted, (NotificationContent{id, title, body}));
    }

private slots:
    // For the six states that notify, the identifier equals the state's name. The three
    // initialized or connected states are silent.
    void deviceStates_data() {
        QTest::addColumn<DeviceState::Case>("state");
        addContentColumns();
        QTest::newRow("detected") << DeviceState::detected << "detected"
                                  << "Orbel Detected"
                                  << "An Orbel is attached to this computer. Setting it up…";
        QTest::newRow("initializing") << DeviceState::initializing << "initializing"
                                      << "Orbel Initializing"
                                      << "The Orbel is getting ready. This can take a moment.";
        QTest::newRow("disconnected") << DeviceState::disconnected << "disconnected"
                                      << "Orbel Disconnected"
                                      << "The Orbel is no longer reachable from this computer.";
        QTest::newRow("rebootRequired") << DeviceState::rebootRequired << "rebootRequired"
                                        << "Restart Required"
                                        << "Restart the Orbel to finish applying its changes.";
        QTest::newRow("rebooting") << DeviceState::rebooting << "rebooting"
                                   << "Orbel Restarting"
                                   << "The Orbel is restarting. It will be back in a few minutes.";
        QTest::newRow("error") << DeviceState::error << "error"
                               << "Orbel Error"
                               << "The app could not set up the Orbel. Open the menu to try again.";
        QTest::newRow("connectedAuthenticated")
            << DeviceState::connectedAuthenticated << none.id << none.title << none.body;
        QTest::newRow("connectedNotAuthenticated")
            << DeviceState::connectedNotAuthenticated << none.id << none.title << none.body;
        QTest::newRow("initialized") << DeviceState::initialized << none.id << none.title << none.body;
    }
    // Posted from the first device update on, when the state changed; an error's own text is not
    // shown. The same state assigned again posts nothing but still sets the gates.
    void deviceStates() {
        QFETCH(DeviceState::Case, state);
        RecordingPoster poster;
        NotificationManager manager(poster);
        // The error carries a text that looks like a secret. The row expects the general error
        // message, so any leak of the text into the notification fails the comparison.
        const DeviceState newState = state == DeviceState::error
                                         ? DeviceState::makeError(std::runtime_error("token abc123 refused"))
                                         : DeviceState(state);
        // The old state is connectedAuthenticated, so every row but that one is a real change of
        // state.
        manager.onDeviceUpdate(
            DeviceUpdate::deviceState(newState, DeviceState(DeviceState::connectedAuthenticated)));
        compareToColumns(takePost(poster));

        // Same state on both sides: nothing may be posted, but the manager must still take the
        // state in. The next check reads the network gate, which is open for
        // connectedAuthenticated alone.
        manager.onDeviceUpdate(DeviceUpdate::deviceState(newState, newState));
        QCOMPARE(takePost(poster), none);
        QCOMPARE(manager.shouldSendNetworkNotifications(), state == DeviceState::connectedAuthenticated);
    }

    // All three stages use one identifier, unlike the device states, which each have their own.
    void softwareUpdates_data() {
        QTest::addColumn<SoftwareUpdateState>("state");
        addContentColumns();
        QTest::newRow("downloading") << SoftwareUpdateState::downloading << "softwareUpdate"
                                     << "Orbel Update Downloading"
                                     << "The Orbel is downloading a software update.";
        QTest::newRow("installing")
            << SoftwareUpdateState::installing << "softwareUpdate"
            << "Orbel Update Installing"
            << "The Orbel is installing a software update and will restart when done.";
        QTest::newRow("failed") << SoftwareUpdateState::failed << "softwareUpdate"
                                << "Orbel Update Failed"
                                << "The Orbel's software update did not succeed. It will try again later.";
        QTest::newRow("none") << SoftwareUpdateState::none << none.id << none.title << none.body;
    }
    // Posted before any device state, and in a state that gates everything else.
    void softwareUpdates() {
        QFETCH(SoftwareUpdateState, state);
        RecordingPoster poster;
        NotificationManager manager(poster);
        // The manager has heard no device state yet, so a software update must pass without any
        // gate being open.
        manager.onDeviceUpdate(DeviceUpdate::softwareUpdate(state));
        compareToColumns(takePost(poster));
        manager.onDeviceUpdate(stateUpdate(DeviceState::disconnected));
        poster.posts.clear();
        // The same update is sent a second time and must post again: software updates are neither
        // held back by the disconnected state nor dropped as repeats.
        manager.onDeviceUpdate(DeviceUpdate::softwareUpdate(state));
        compareToColumns(takePost(poster));
    }

    // These two kinds carry no state change to tell the user about, so they stay silent even on a
    // new manager.
    void otherDeviceUpdatesPostNothing() {
        RecordingPoster poster;
        NotificationManager manager(poster);
        manager.onDeviceUpdate(DeviceUpdate::orbelConfiguration(std::nullopt));
        manager.onDeviceUpdate(DeviceUpdate::manualConfigurationRequired(QStringLiteral("192.168.61.1")));
        QVERIFY(poster.posts.isEmpty());
    }

    // There are two gates. The uplink gate covers network updates and is open only when signed in.
    // The firewall gate is wider: it also stays open while not authenticated, rebooting or in
    // error. No row has the uplink gate open with the firewall gate closed.
    void gatesFollowTheDeviceState_data() {
        QTest::addColumn<std::optional<DeviceState::Case>>("state");
        QTest::addColumn<bool>("uplinkPosted");
        QTest::addColumn<bool>("firewallPosted");
        QTest::newRow("no state yet") << std::optional<DeviceState::Case>() << false << false;
        // The state is wrapped in an optional because Qt Test requires a streamed value to have
        // exactly the column's type.
        const auto row = [](const char* name, DeviceState::Case state, bool uplink, bool firewall) {
            QTest::newRow(name) << std::optional(state) << uplink << firewall;
        };
        row("connectedAuthenticated", DeviceState::connectedAuthenticated, true, true);
        row("connectedNotAuthenticated", DeviceState::connectedNotAuthenticated, false, true);
        row("rebooting", DeviceState::rebooting, false, true);
        row("error", DeviceState::error, false, true);
        row("detected", DeviceState::detected, false, false);
        row("initializing", DeviceState::initializing, false, false);
        row("initialized", DeviceState::initialized, false, false);
        row("disconnected", DeviceState::disconnected, false, false);
        row("rebootRequired", DeviceState::rebootRequired, false, false);
    }
    void gatesFollowTheDeviceState() {
        QFETCH(std::optional<DeviceState::Case>, state);
        QFETCH(bool, uplinkPosted);
        QFETCH(bool, firewallPosted);
        RecordingPoster poster;
        NotificationManager manager(poster);
        if (state) {
            // Open both gates first: each state must close what it closes.
            manager.onDeviceUpdate(stateUpdate(DeviceState::connectedAuthenticated));
            // For the connectedAuthenticated row this repeats the state just sent, which must
            // leave both gates open.
            manager.onDeviceUpdate(stateUpdate(*state));
        }
        // Some of these states post a notification of their own, for example rebooting, and that
        // must not be mistaken for the answer of a gate.
        poster.posts.clear();

        manager.onNetworkUpdate(
            NetworkUpdate::networkState(NetworkState::connecting(network(QStringLiteral("Cafe"))), {}));
        // With the gate closed takePost returns empty content, whose id compares equal to the
        // empty string. Taking the post here also clears the way for the next check.
        QCOMPARE(takePost(poster).id, uplinkPosted ? QStringLiteral("connecting") : QString());
        // A blocked address goes through the uplink gate, not the firewall one. The manager is new
        // in each row, so the limit of one such post per run does not interfere.
        manager.onNetworkUpdate(NetworkUpdate::ipBlocked(blockedIP()));
        QCOMPARE(takePost(poster).id, uplinkPosted ? QStringLiteral("blockedIP") : QString());
        manager.onSocketUpdate(SocketUpdate::alert(DeviceAlert(DeviceAlert::Kind::firewallRulesUpdated)));
        QCOMPARE(takePost(poster).id, firewallPosted ? QStringLiteral("firewallRulesUpdated") : QString());
    }

    // Each row gives the new state, then the old one, then the expected content. Two other tests
    // reuse these rows, so a row added here also has to hold after failed reads, and its
    // transition has to be silent on a reset.
    void uplinkChanges_data() {
        QTest::addColumn<NetworkState>("newState");
        QTest::addColumn<NetworkState>("oldState");
        addContentColumns();
        const auto connected = [](const Connection& connection) {
            return NetworkState::connected(connection);
        };
        const NetworkState disconnected = NetworkState::disconnected();
        const NetworkState connecting = NetworkState::connecting(network(QStringLiteral("Cafe")));
        const NetworkState failed =
            NetworkState::connectingFailed(network(QStringLiteral("Cafe")), QStringLiteral("Wrong password"));
        const NetworkState disconnecting = NetworkState::disconnecting(network(QStringLiteral("Cafe")));
        const NetworkState home = connected(wifiConnection(QStringLiteral("Home")));
        const NetworkState portal =
            connected(wifiConnection(QStringLiteral("Airport"), HaverelState::connected, true));

        QTest::newRow("connecting") << connecting << home << "connecting"
                                    << "Connecting"
                                    << "The Orbel is joining Cafe.";
        QTest::newRow("connecting failed") << failed << connecting << "connectingFailed"
                                           << "Connection Failed"
                                           << "The Orbel could not join Cafe: Wrong password";
        // Starting to leave is silent; the user is told once, when the network has been left.
        QTest::newRow("disconnecting") << disconnecting << home << none.id << none.title << none.body;
        // The new state names no network, so the name comes from the old one. The old state also
        // picks the wording: from disconnecting the Orbel left on request, from connected it lost
        // the connection.
        QTest::newRow("left a network") << disconnected << disconnecting << "disconnected"
                                        << "Disconnected"
                                        << "The Orbel left Cafe.";
        QTest::newRow("lost Wi-Fi") << disconnected << home << "disconnected"
                                    << "Connection Lost"
                                    << "The Orbel lost its connection to Home.";
        QTest::newRow("lost Ethernet") << disconnected << connected(ethernetConnection()) << "disconnected"
                                       << "Connection Lost"
                                       << "The Orbel lost its connection to Ethernet.";
        // A connection with neither a wired nor a wireless part still gives a post, using the
        // display name of an empty connection.
        QTest::newRow("lost no uplink") << disconnected << connected(Connection::empty()) << "disconnected"
                                        << "Connection Lost"
                                        << "The Orbel lost its connection to Not Connected.";
        // Disconnected is told only when the old state was connected or disconnecting. After an
        // attempt or a failed attempt there was no connection to lose, so this row and the two
        // below it are silent.
        QTest::newRow("disconnected after connecting")
            << disconnected << connecting << none.id << none.title << none.body;
        QTest::newRow("disconnected after failing")
            << disconnected << failed << none.id << none.title << none.body;
        QTest::newRow("disconnected twice")
            << disconnected << disconnected << none.id << none.title << none.body;
        QTest::newRow("joined") << home << connecting << "connected"
                                << "Connected"
                                << "The Orbel is connected to Home.";
        QTest::newRow("joined Ethernet") << connected(ethernetConnection()) << disconnected << "connected"
                                         << "Connected"
                                         << "The Orbel is connected to Ethernet.";
        // A portal found on joining changes the title and the text, but the identifier stays
        // connected. The captivePortal identifier is used only when the portal appears during an
        // existing connection.
        QTest::newRow("joined behind a portal")
            << portal << disconnected << "connected"
            << "Sign-In Required"
            << "Airport asks you to sign in before it lets traffic through.";
        // Connected is told after connecting or disconnected, but not after a failed attempt or
        // while leaving.
        QTest::newRow("connected after failing") << home << failed << none.id << none.title << none.body;
        QTest::newRow("connected after disconnecting")
            << home << disconnecting << none.id << none.title << none.body;
        // Between two connected states.
        QTest::newRow("portal appears, Haverel changes too")
            << portal << connected(wifiConnection(QStringLiteral("Airport"), HaverelState::connecting))
            << "captivePortal"
            << "Sign-In Required"
            << "Airport asks you to sign in before it lets traffic through.";
        // Built by hand because the helpers always set a Wi-Fi part. Without a Wi-Fi name the
        // portal text falls back to the word Network, not to Ethernet as in the connected text.
        QTest::newRow("portal appears on Ethernet")
            << connected([] {
                   Connection connection = Connection::empty();
                   connection.ethernet = WiredConnection{};
                   connection.captivePortalDetected = true;
                   return connection;
               }())
            << connected(Connection::empty()) << "captivePortal"
            << "Sign-In Required"
            << "Network asks you to sign in before it lets traffic through.";
        QTest::newRow("Haverel unchanged") << home << home << none.id << none.title << none.body;
        // The portal was already there, so it is not news, and while it lasts a Haverel change is
        // not told either, here from failed to connected.
        QTest::newRow("Haverel changes behind a portal")
            << portal << connected(wifiConnection(QStringLiteral("Airport"), HaverelState::failed, true))
            << none.id << none.title << none.body;
        // Builds two connections to Home that differ only in Haverel's state. An empty body means
        // that no post is expected, so the id and the title are left empty as well.
        const auto haverel = [&](const char* name, HaverelState from, HaverelState to, const QString& body) {
            QTest::newRow(name) << connected(wifiConnection(QStringLiteral("Home"), to))
                                << connected(wifiConnection(QStringLiteral("Home"), from))
                                << (body.isEmpty() ? QString() : QStringLiteral("haverel"))
                                << (body.isEmpty() ? QString() : QStringLiteral("Haverel")) << body;
        };
        haverel("Haverel connected", HaverelState::connecting, HaverelState::connected,
                QStringLiteral("Connected to Haverel Overlay"));
        haverel("Haverel connecting", HaverelState::disabled, HaverelState::connecting,
                QStringLiteral("Connecting to Haverel..."));
        haverel("Haverel failed", HaverelState::connected, HaverelState::failed,
                QStringLiteral("Haverel has failed."));
        haverel("Haverel disconnected", HaverelState::connected, HaverelState::disconnected,
                QStringLiteral("Haverel is disconnected."));
        // Being switched off and being unknown are the two Haverel states that do not notify.
        haverel("Haverel disabled", HaverelState::connected, HaverelState::disabled, QString());
        haverel("Haverel unknown", HaverelState::connected, HaverelState::unknown, QString());
    }
    void uplinkChanges() {
        QFETCH(NetworkState, newState);
        QFETCH(NetworkState, oldState);
        SignedInManager signedIn;
        auto& [poster, manager] = signedIn;
        // The manager is signed in, so both gates are open and a silent row is silent because of
        // the transition itself.
        manager.onNetworkUpdate(NetworkUpdate::networkState(newState, oldState));
        compareToColumns(takePost(poster));
    }

    // The app letting go of what it knew (a sign-out, the Orbel gone, the app's end) is no change of
    // the Orbel's uplink: nothing is posted, whatever the states.
    void resetPostsNothing_data() { uplinkChanges_data(); }
    void resetPostsNothing() {
        QFETCH(NetworkState, newState);
        QFETCH(NetworkState, oldState);
        SignedInManager signedIn;
        auto& [poster, manager] = signedIn;
        // The same transitions as in the table, with the cause as the only difference. The content
        // columns of the rows are not used, since even those that normally post must be silent.
        manager.onNetworkUpdate(NetworkUpdate::networkState(newState, oldState, NetworkUpdate::Cause::reset));
        QCOMPARE(takePost(poster), none);
    }

    // Reads of the connection that failed say nothing of the uplink: they post nothing, and the
    // next one read is told against the uplink before them, as if they had not been.
    void aReadAfterFailedReadsIsToldAgainstTheUplinkBefore_data() { uplinkChanges_data(); }
    void aReadAfterFailedReadsIsToldAgainstTheUplinkBefore() {
        QFETCH(NetworkState, newState);
        QFETCH(NetworkState, oldState);
        SignedInManager signedIn;
        auto& [poster, manager] = signedIn;
        // Stands for what the network side reports while it cannot read the connection.
        const NetworkState unread = NetworkState::disconnected();
        // For a connected old state this looks just like a lost connection, which would normally
        // post. The cause must prevent that, and the manager has to remember the old state for
        // later.
        manager.onNetworkUpdate(
            NetworkUpdate::networkState(unread, oldState, NetworkUpdate::Cause::failedRead));
        // In a second failure in a row the old state is already the unread one. It must not
        // replace the uplink remembered from the first failure.
        manager.onNetworkUpdate(
            NetworkUpdate::networkState(unread, unread, NetworkUpdate::Cause::failedRead));
        QCOMPARE(takePost(poster), none);
        // The update names the unread state as its predecessor, but the manager must compare with
        // the remembered one. In the row with Home on both sides, disconnected to Home would post
        // that the Orbel is connected; measured against the remembered Home nothing changed, so
        // nothing is posted.
        manager.onNetworkUpdate(NetworkUpdate::networkState(newState, unread));
        compareToColumns(takePost(poster));
    }

    // A network name is shown as the Orbel reports it, even when it looks like a placeholder.
    void networkNameIsShownAsItIs() {
        SignedInManager signedIn;
        auto& [poster, manager] = signedIn;
        // Both inputs contain place markers. Filling the text with chained arg calls would insert
        // the name first and then put the message into the %1 that came with the name. The angle
        // brackets must also come through unescaped.
        manager.onNetworkUpdate(NetworkUpdate::networkState(
            NetworkState::connectingFailed(network(QStringLiteral("%1 <Lab>")), QStringLiteral("%2")), {}));
        QCOMPARE(takePost(poster).body, QStringLiteral("The Orbel could not join %1 <Lab>: %2"));
    }

    // Both gates are open here, so the silence comes from the kinds of update and not from the
    // device state.
    void otherNetworkUpdatesPostNothing() {
        SignedInManager signedIn;
        auto& [poster, manager] = signedIn;
        for (const NetworkUpdate& update :
             {NetworkUpdate::isScanning(true), NetworkUpdate::networkList({network(QStringLiteral("Cafe"))}),
              NetworkUpdate::captivePortalMode(CaptivePortalMode::active),
              NetworkUpdate::forwardingUpdated(false), NetworkUpdate::networkAdded(),
              NetworkUpdate::networkWarningsUpdated()}) {
            manager.onNetworkUpdate(update);
        }
        QVERIFY(poster.posts.isEmpty());
    }

    // Once per run of the program: a new manager (a restart) may post it once more.
    void blockedAddressIsNotifiedOncePerRun() {
        // Declared outside the loop so that it outlives both managers and collects the posts of
        // both runs.
        RecordingPoster poster;
        for (int run = 0; run < 2; ++run) {
            NotificationManager manager(poster);
            manager.onDeviceUpdate(stateUpdate(DeviceState::connectedAuthenticated));
            manager.onNetworkUpdate(NetworkUpdate::ipBlocked(blockedIP()));
            // Losing the Orbel and signing in again must not reset the limit, so the second
            // blocked address of this run stays silent although the gate is open again.
            manager.onDeviceUpdate(stateUpdate(DeviceState::disconnected));
            manager.onDeviceUpdate(stateUpdate(DeviceState::connectedAuthenticated));
            manager.onNetworkUpdate(NetworkUpdate::ipBlocked(blockedIP()));
        }
        // Picks the posts by identifier, so that anything posted for the device states in between
        // does not affect the count.
        QStringList blocked;
        for (const NotificationContent& content : std::as_const(poster.posts)) {
            if (content.id == QStringLiteral("blockedIP")) {
                blocked << content.title + QStringLiteral(": ") + content.body;
                // The text may speak of a blocked country but must not reveal the address itself.
                QVERIFY(!content.body.contains(QStringLiteral("203.0.113.9")));
            }
        }
        const QString expected = QStringLiteral(
            "Connection Blocked: The Orbel blocked traffic with an address in a blocked country.");
        // Four blocked addresses were sent, two in each run, and exactly two posts remain, one
        // from each manager.
        QCOMPARE(blocked, (QStringList{expected, expected}));
    }

    // The four alerts about rules and lists post under their own name as identifier.
    void firewallAlerts_data() {
        QTest::addColumn<DeviceAlert::Kind>("alert");
        addContentColumns();
        QTest::newRow("newRoutingScenarioApplied")
            << DeviceAlert::Kind::newRoutingScenarioApplied << "newRoutingScenarioApplied"
            << "Routing Updated"
            << "The Orbel applied a new routing scenario.";
        QTest::newRow("countryBlocklistUpdated")
            << DeviceAlert::Kind::countryBlocklistUpdated << "countryBlocklistUpdated"
            << "Country Blocklist Updated"
            << "The Orbel's list of blocked countries changed.";
        QTest::newRow("firewallRulesUpdated")
            << DeviceAlert::Kind::firewallRulesUpdated << "firewallRulesUpdated"
            << "Firewall Rules Updated"
            << "The Orbel's firewall rules changed.";
        QTest::newRow("domainBlocklistUpdated")
            << DeviceAlert::Kind::domainBlocklistUpdated << "domainBlocklistUpdated"
            << "Domain Blocklist Updated"
            << "The Orbel's list of blocked domains changed.";
        // These alerts must stay silent even with the firewall gate open. The number in the row
        // name keeps the rows apart in the test output.
        for (auto other : {DeviceAlert::Kind::haverelFailed, DeviceAlert::Kind::softwareUpdateFailed,
                           DeviceAlert::Kind::securityAlert, DeviceAlert::Kind::cloudDisconnected}) {
            QTest::addRow("other %d", int(other)) << other << none.id << none.title << none.body;
        }
    }
    void firewallAlerts() {
        QFETCH(DeviceAlert::Kind, alert);
        RecordingPoster poster;
        NotificationManager manager(poster);
        // In this state the firewall gate is open and the uplink gate closed, which shows that
        // these alerts do not need a signed-in user.
        manager.onDeviceUpdate(stateUpdate(DeviceState::connectedNotAuthenticated));
        poster.posts.clear();
        manager.onSocketUpdate(SocketUpdate::alert(DeviceAlert(alert)));
        compareToColumns(takePost(poster));
    }

    void otherSocketUpdatesPostNothing() {
        SignedInManager signedIn;
        auto& [poster, manager] = signedIn;
        // A blocked address does notify when it arrives as a network update. The same event as a
        // socket alert must stay silent, or the user could be told twice; the connection sent
        // below is treated in the same way.
        manager.onSocketUpdate(SocketUpdate::alert(DeviceAlert(DeviceAlert::CountryIPBlocked{
            QStringLiteral("203.0.113.9"), QStringLiteral("DE"), QDateTime::currentDateTimeUtc()})));
        manager.onSocketUpdate(SocketUpdate::connected());
        manager.onSocketUpdate(SocketUpdate::connection(wifiConnection(QStringLiteral("Home"))));
        QVERIFY(poster.posts.isEmpty());
    }

    // Each manager's updates reach their own handler; once the notification manager is gone its
    // callbacks do nothing.
    void registeredListenersFollowTheirManagers() {
        RecordingPoster poster;
        DeviceManagerStub devices; // only the listener lists are used
        NetworkManagerStub networks;
        SocketManager sockets;
        // Held by pointer so that the test can destroy it while the three sources and their
        // listener lists live on.
        auto manager = std::make_unique<NotificationManager>(poster);
        manager->registerListeners(networks, devices, sockets);
        QCOMPARE(devices.listeners().size(), 1);
        QCOMPARE(networks.listeners().size(), 1);
        QCOMPARE(sockets.listeners().size(), 1);
        // The id in the list has to be the manager's own, which ties the registration to this
        // object and not just to some listener.
        QCOMPARE(sockets.listeners().records().first().id, manager->listenerId());

        // Has to come first: it opens the gates for the network and socket updates that follow. It
        // posts nothing itself, so it leaves no entry in the list of ids.
        devices.listeners().publish(stateUpdate(DeviceState::connectedAuthenticated));
        networks.listeners().publish(NetworkUpdate::networkState(
            NetworkState::connecting(network(QStringLiteral("Cafe"))), NetworkState::disconnected()));
        sockets.listeners().publish(
            SocketUpdate::alert(DeviceAlert(DeviceAlert::Kind::countryBlocklistUpdated)));
        devices.listeners().publish(DeviceUpdate::softwareUpdate(SoftwareUpdateState::installing));
        QStringList ids;
        for (const NotificationContent& content : std::as_const(poster.posts)) {
            ids << content.id;
        }
        // Exactly one post for each of the three later updates, in the order they were published.
        // A handler registered twice or with the wrong source would change this list.
        QCOMPARE(ids, (QStringList{QStringLiteral("connecting"), QStringLiteral("countryBlocklistUpdated"),
                                   QStringLiteral("softwareUpdate")}));

        // From here on the sources publish without a manager. The change to rebooting and the
        // firewall alert would both post if it were still alive, so an empty list shows that its
        // callbacks no longer act.
        manager.reset();
        poster.posts.clear();
        devices.listeners().publish(stateUpdate(DeviceState::rebooting));
        networks.listeners().publish(NetworkUpdate::ipBlocked(blockedIP()));
        sockets.listeners().publish(
            SocketUpdate::alert(DeviceAlert(DeviceAlert::Kind::firewallRulesUpdated)));
        QVERIFY(poster.posts.isEmpty());
    }
};

ORBEL_TEST_MAIN(TestNotificationManager)
#include "tst_notificationmanager.moc"
