// A session the Orbel no longer keeps (it restarted, or forgot its sessions) against the simulated
// Orbel and a real Secret Service: the device manager signs in again with the kept credential, once
// for every request refused together, and stays signed in; only a credential the Orbel refuses
// itself signs the user out. A network action refused so is done after the renewal.
#include "AwaitTask.h"
#include "OrbelPeer.h"
#include "TestEnvironment.h"
#include "WiredServices.h"

#include "DeviceManager.h"
#include "KeychainManager.h"
#include "NetworkManager.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Counts the event channel's connections.
struct ChannelWatch : Listener {
    explicit ChannelWatch(SocketManager& socket)
        : socket_(socket) {
        socket_.listeners().add(*this, [this](const SocketUpdate& update) {
            connects += update.kind() == SocketUpdate::Kind::connected ? 1 : 0;
        });
    }
    ~ChannelWatch() override { socket_.listeners().remove(*this); }
    int connects = 0;

private:
    SocketManager& socket_;
};

const QString serial = QStringLiteral("ORB-0001");

} // namespace

class TestSessionRenewal : public QObject {
    Q_OBJECT

    OrbelPeer peer_;
    SimulatedOrbel& orbel_ = peer_.orbel;
    KeychainManager keyring_;

    // The simulated Orbel's own device user kept in the keyring: the services sign in with it.
    bool keepOrbelsDeviceUser() {
        return awaitTask(
                   keyring_.saveCredential(serial, QStringLiteral("user-1"), QStringLiteral("secret-1")))
            .succeeded();
    }
    bool credentialKept() { return awaitTask(keyring_.retrieveCredential(serial)).succeeded(); }
    // The sign-ins (POST /session) the Orbel has seen since its requests were last cleared.
    int signIns() {
        int count = 0;
        for (const QJsonValue& request : orbel_.requests()) {
            const QJsonObject r = request.toObject();
            count += r.value("method") == "POST" && r.value("path") == "/api/v1/session/" ? 1 : 0;
        }
        return count;
    }
    // The statuses the Orbel answered the requests of `method` and `path` with, in order.
    QList<int> statusesOf(const QString& method, const QString& path) {
        QList<int> statuses;
        for (const QJsonValue& request : orbel_.requests()) {
            if (request["method"] == method && request["path"] == path) {
                statuses.append(request["status"].toInt());
            }
        }
        return statuses;
    }
    static bool signedIn(const WiredServices& services) {
        return services.deviceManager->deviceState() == DeviceState(DeviceState::connectedAuthenticated);
    }

private slots:
    void initTestCase() { ORBEL_START_PEER(peer_); }
    // Each test starts from a fresh Orbel (users, no sessions) and the Orbel's device user kept.
    void init() {
        QVERIFY(orbel_.restart());
        QVERIFY(keepOrbelsDeviceUser());
    }

    // Signed in, the Orbel forgets its sessions or restarts (the event channel comes back); the
    // session check that the event channel's "not forwarding" leads to, and a device request:
    // both answered, signed in throughout, one sign-in with the kept credential.
    void refusedSessionIsRenewed_data() {
        QTest::addColumn<bool>("restart");
        QTest::newRow("sessions forgotten") << false;
        QTest::newRow("Orbel restarted") << true;
    }
    void refusedSessionIsRenewed() {
        QFETCH(bool, restart);
        WiredServices services;
        ChannelWatch channel(*services.socketManager);
        DeviceManager& manager = *services.deviceManager;
        QTRY_VERIFY_WITH_TIMEOUT(signedIn(services), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(channel.connects, 1, 15000);
        const QStringList statesBefore = services.states;

        if (restart) {
            QVERIFY(orbel_.restart());
            QTRY_COMPARE_WITH_TIMEOUT(channel.connects, 2, 20000);
        } else {
            orbel_.forgetSessions();
        }
        orbel_.clearRequests();

        const auto user = awaitTask(manager.fetchCurrentUser());
        QVERIFY(user.succeeded());
        QCOMPARE(user.value->value_or(User()).id, QStringLiteral("user-1"));
        const auto computers = awaitTask(manager.refreshComputers());
        QVERIFY(computers.succeeded());
        QCOMPARE(computers.value->size(), 1);

        QCOMPARE(signIns(), 1);
        QCOMPARE(services.states, statesBefore);
        QVERIFY(signedIn(services));
        QVERIFY(credentialKept());
        QCOMPARE(manager.currentComputer()->id, QStringLiteral("user-1"));
    }

    // Signed in, the Orbel restarts; the network manager's action, sent as the menu and the
    // network list send it, is refused for its session: one sign-in, the action sent once more and
    // done, no error.
    void networkActionIsDoneAfterTheRenewal_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::newRow("join") << "PUT"
                              << "/api/v1/connection/";
        QTest::newRow("forget") << "DELETE"
                                << "/api/v1/networks/1/";
        QTest::newRow("disconnect") << "DELETE"
                                    << "/api/v1/connection/";
        QTest::newRow("refresh's scan") << "POST"
                                        << "/api/v1/scan/";
    }
    void networkActionIsDoneAfterTheRenewal() {
        QFETCH(QString, method);
        QFETCH(QString, path);
        const QString action = QString::fromUtf8(QTest::currentDataTag());
        WiredServices services;
        ChannelWatch channel(*services.socketManager);
        NetworkManagerTimings timings;
        timings.maxScanRequestInterval = std::chrono::milliseconds(0); // each refresh scans
        NetworkManager network(services.apiClient, services.socketManager, timings,
                               services.deviceManager.get());
        QTRY_VERIFY_WITH_TIMEOUT(signedIn(services), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(channel.connects, 1, 15000);
        QVERIFY(awaitTask(network.refresh()).succeeded()); // the uplink, as the menu shows it
        QCOMPARE(network.currentConnection().wifi->network.ssid, QStringLiteral("Home"));
        const WifiNetwork home = network.knownNetworks().value(0);
        QCOMPARE(home.id, std::optional<qint64>(1));
        const QStringList statesBefore = services.states;

        QVERIFY(orbel_.restart());
        QTRY_COMPARE_WITH_TIMEOUT(channel.connects, 2, 20000);
        QJsonObject changed{{"uplinkWithoutSession", false}};
        if (action == "join") {
            changed["connection"] = QJsonValue::Null;
        }
        orbel_.setState(changed);
        orbel_.clearRequests();
        QStringList failures;
        Listener listener;
        network.addListener(listener, [&](const NetworkUpdate& update) {
            if (update.kind() == NetworkUpdate::Kind::networkState &&
                network.networkState().kind() == NetworkState::Kind::connectingFailed) {
                failures.append(network.networkState().errorMessage());
            }
        });

        TaskOutcome<void> outcome;
        if (action == "join") {
            outcome = awaitTask(network.initiateConnection(home, false)); // a saved network's row
        } else if (action == "forget") {
            outcome = awaitTask(network.forgetNetwork(home));
        } else if (action == "disconnect") {
            outcome = awaitTask(network.disconnect());
        } else {
            outcome = awaitTask(network.refresh());
        }
        network.removeListener(listener);

        QVERIFY(outcome.succeeded());
        QCOMPARE(failures, QStringList());
        QCOMPARE(statusesOf(method, path).value(0), 401);
        QVERIFY(QList<int>({200, 204}).contains(statusesOf(method, path).value(1)));
        QCOMPARE(statusesOf(method, path).size(), 2);
        QCOMPARE(signIns(), 1);
        const QJsonObject state = orbel_.state();
        if (action == "join") {
            QCOMPARE(state["connection"]["network"]["ssid"].toString(), QStringLiteral("Home"));
            QCOMPARE(network.networkState().kind(), NetworkState::Kind::connected);
        } else if (action == "forget") {
            QCOMPARE(state["networks"].toArray().size(), 0);
            QCOMPARE(network.knownNetworks().size(), 0);
        } else if (action == "disconnect") {
            QVERIFY(state["connection"].isNull());
            QVERIFY(!network.currentConnection().wifi);
        } else {
            QVERIFY(!network.isScanningForNetworks());
        }
        QCOMPARE(services.states, statesBefore);
        QVERIFY(signedIn(services));
    }

    // Requests refused together (session checks and user lists) wait for one sign-in.
    void requestsRefusedTogetherRenewOnce() {
        WiredServices services;
        DeviceManager& manager = *services.deviceManager;
        QTRY_VERIFY_WITH_TIMEOUT(signedIn(services), 15000);
        orbel_.forgetSessions();
        orbel_.clearRequests();

        std::vector<QCoro::Task<QList<User>>> lists;
        std::vector<QCoro::Task<std::optional<User>>> checks;
        for (int i = 0; i < 4; ++i) {
            lists.push_back(manager.refreshComputers());
            checks.push_back(manager.fetchCurrentUser());
        }
        for (auto& list : lists) {
            const auto outcome = awaitTask(std::move(list));
            QVERIFY(outcome.succeeded());
            QCOMPARE(outcome.value->size(), 1);
        }
        for (auto& check : checks) {
            const auto outcome = awaitTask(std::move(check));
            QVERIFY(outcome.succeeded());
            QVERIFY(outcome.value->has_value());
        }
        QCOMPARE(signIns(), 1);
        QVERIFY(signedIn(services));
        QVERIFY(credentialKept());
    }

    // The Orbel no longer takes the kept credential: the sign-out of old, credential forgotten.
    void refusedCredentialSignsOut_data() {
        QTest::addColumn<QJsonObject>("user");
        QTest::newRow("password changed (422)") << QJsonObject{{"id", "user-1"}, {"password", "changed"}};
        QTest::newRow("device user removed (404)") << QJsonObject{{"id", "user-2"}, {"password", "secret-2"}};
    }
    void refusedCredentialSignsOut() {
        QFETCH(QJsonObject, user);
        WiredServices services;
        DeviceManager& manager = *services.deviceManager;
        QTRY_VERIFY_WITH_TIMEOUT(signedIn(services), 15000);
        QJsonObject changed = orbel_.state().value("users").toArray().first().toObject();
        changed["id"] = user["id"];
        changed["password"] = user["password"];
        orbel_.setState({{"users", QJsonArray{changed}}});
        orbel_.forgetSessions();
        orbel_.clearRequests();

        const auto computers = awaitTask(manager.refreshComputers());
        QVERIFY(computers.succeeded());
        QVERIFY(computers.value->isEmpty());
        QCOMPARE(manager.deviceState(), DeviceState(DeviceState::connectedNotAuthenticated));
        QVERIFY(!credentialKept());
        QCOMPARE(signIns(), 1);
    }
};

ORBEL_TEST_MAIN(TestSessionRenewal)
#include "tst_sessionrenewal.moc"
