/*
 * Runs one network's life cycle end to end: scan, join, a change announced by the Orbel, leave,
 * forget. The steps form a chain in one test function, because each one starts from the state the
 * step before it left in the simulator and in the manager. Results are checked from three sides:
 * what the manager reports, the order of updates a recorder collected, and the requests the
 * simulator received. Calls to take() between steps cut the record into sections, so each
 * comparison covers only its own step.
 */
#include "APIClient.h"
#include "AwaitTask.h"
#include "DebugManager.h"
#include "NetworkManager.h"
#include "SimulatedOrbel.h"
#include "SocketIoClient.h"
#include "SocketManager.h"
#include "TestEnvironment.h"
#include "tst_networkfakes.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

#include <memory>

using namespace std::chrono_literals;

namespace {
// Upper bound in milliseconds for each polled condition. The QTRY macros go on as soon as the
// condition holds, so a large value costs time only when a test fails.
constexpr int waitMs = 60000;

} // namespace

// The network manager with the real API client and event channel against the simulated Orbel.
class TestNetworkManagerPeer : public QObject {
    Q_OBJECT

    SimulatedOrbel orbel;

private slots:
    // Qt Test runs this once before the test functions, so the simulator is up and stored as
    // attached before the API client and the socket are built.
    void initTestCase() {
        ORBEL_START_SIMULATED_ORBEL(orbel);
        orbel.storeAsAttachedOrbel();
    }

    void scanJoinHearLeaveAndForget() {
        // Home is both saved and in range, while Office and Cafe are only in range. Office has the
        // strongest signal (75 against 70 and 40) but is listed last, so finding it first later
        // shows that the manager sorted the results.
        orbel.setState({
            {"authRequired", false},
            {"connection", QJsonValue::Null},
            {"networks", QJsonArray{QJsonObject{{"network_id", 1},
                                                {"priority", 0},
                                                {"ssid", "Home"},
                                                {"hidden", false},
                                                {"password", "home-password"}}}},
            {"nextNetworkId", 2},
            {"scanResults",
             QJsonArray{QJsonObject{{"signal_strength", 70}, {"ssid", "Home"}, {"security_mode", "WPA2"}},
                        QJsonObject{{"signal_strength", 40}, {"ssid", "Cafe"}, {"security_mode", "none"}},
                        QJsonObject{{"signal_strength", 75}, {"ssid", "Office"}, {"security_mode", "WPA2"}}}},
        });
        auto api = std::make_shared<APIClient>();
        // Only the reconnection delay is changed, to 10 ms, so that a dropped socket does not slow
        // the test down.
        auto socket = std::make_shared<SocketManager>(
            SocketManager::Environment{{},
                                       {},
                                       [](SocketIoOptions& options) { options.reconnectionDelay = 10ms; },
                                       [](const QString&) {}});
        NetworkManager manager(api, socket);
        NetworkUpdateRecorder recorder(manager);
        socket->connect();
        QTRY_VERIFY_WITH_TIMEOUT(socket->socketConnected(), waitMs);

        // Scan.
        QVERIFY(awaitTask(manager.refresh()).succeeded());
        // The list is polled even though the refresh has succeeded. Reaching three entries is also
        // what makes first() valid on the next line.
        QTRY_COMPARE_WITH_TIMEOUT(manager.availableNetworks().size(), 3, waitMs);
        const WifiNetwork office = manager.availableNetworks().first();
        QCOMPARE(office.ssid, QStringLiteral("Office"));
        QVERIFY(office.hasSecurity() && !office.id);
        QCOMPARE(manager.knownNetworks().size(), 1);
        QCOMPARE(manager.networkState(), NetworkState::disconnected());
        QVERIFY(!manager.isScanningForNetworks());

        // Join the secured network.
        recorder.take();
        const TaskOutcome<void> joined =
            awaitTask(manager.connect(office, QStringLiteral("office-password")));
        QVERIFY(joined.succeeded());
        QCOMPARE(manager.networkState().kind(), NetworkState::Kind::connected);
        QCOMPARE(manager.currentConnection().wifi->network.ssid, QStringLiteral("Office"));
        // Read while the connection is up: the scan result has no id, and the forget step needs
        // this one after the network has been left.
        const qint64 officeID = *manager.currentConnection().wifi->network.id;
        QCOMPARE(manager.knownNetworks().size(), 2);
        // Finds the first PUT that saved a network. If there is none the object is empty, its body
        // reads as an empty string, and the check below fails cleanly.
        const QJsonObject save = [&] {
            for (const QJsonValue& request : orbel.requests()) {
                if (request["method"] == "PUT" && request["path"].toString().endsWith("/networks/")) {
                    return request.toObject();
                }
            }
            return QJsonObject{};
        }();
        QVERIFY(save["body"].toString().contains("\"password\":\"office-password\""));

        // Hear the Orbel's "current_connection": forwarding stopped.
        QJsonObject connection = orbel.state()["connection"].toObject();
        // Starts from the simulator's own connection and flips one field, so forwarding is the
        // only difference the manager can notice.
        connection["forwarding"] = false;
        orbel.control("POST", QStringLiteral("/control/socket/emit"),
                      QJsonObject{{"event", "current_connection"}, {"items", QJsonArray{connection}}});
        // The event arrives asynchronously, so the record may be taken only after its effect
        // shows.
        QTRY_VERIFY_WITH_TIMEOUT(!manager.currentConnection().forwarding, waitMs);
        // The first four entries come from the join, the last two from the emitted event, which
        // repeats the connected state before it reports the forwarding change.
        QCOMPARE(
            NetworkManagerFixture::withoutLists(recorder.take()),
            (QStringList{"networkState(connecting Office <- disconnected)", "networkAdded",
                         "networkState(connected Office <- connecting Office)", "forwardingUpdated(true)",
                         "networkState(connected Office <- connected Office)", "forwardingUpdated(false)"}));

        // Leave.
        recorder.take();
        QVERIFY(awaitTask(manager.disconnect()).succeeded());
        QCOMPARE(NetworkManagerFixture::withoutLists(recorder.take()),
                 (QStringList{"networkState(disconnecting Office <- connected Office)",
                              "networkState(disconnected <- disconnecting Office)"}));

        // Forget.
        orbel.clearRequests();
        // The scan copy of Office gets the id assigned on joining, since the request path is built
        // from it.
        WifiNetwork saved = office;
        saved.id = officeID;
        QVERIFY(awaitTask(manager.forgetNetwork(saved)).succeeded());
        QCOMPARE(manager.knownNetworks().size(), 1);
        // The requests were cleared just before, so the first one is the one that forgetting sent.
        QCOMPARE(orbel.requests().first()["path"].toString(),
                 QStringLiteral("/api/v1/networks/%1/").arg(officeID));

        // Read last, so the log covers the join that carried the password. A log that cannot be
        // opened fails here instead of passing as empty.
        QFile log(DebugManager::shared().file());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(!log.readAll().contains("office-password"));
        manager.removeListener(recorder); // the recorder goes first
    }
};

ORBEL_TEST_MAIN(TestNetworkManagerPeer)
#include "tst_networkmanagerpeer.moc"
