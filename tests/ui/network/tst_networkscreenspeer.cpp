// The Wi-Fi screens' view models on the network manager with the real API client and event channel
// against the simulated Orbel: the list from its scan, a direct join of an open network, a join of
// an unsaved secured network through the sheet, a join that the Orbel refuses, and a forget; a hidden
// network's nameless beacons in the scan are listed nowhere, a join of one is refused, and no request
// ever carries an empty SSID.
#include "APIClient.h"
#include "FakeDeviceManager.h"
#include "FakeSavedWifiPasswords.h"
#include "NetworkConnectViewModel.h"
#include "NetworkManager.h"
#include "NetworksViewModel.h"
#include "SimulatedOrbel.h"
#include "SocketIoClient.h"
#include "SocketManager.h"
#include "WifiNetworkListModel.h"
#include "WifiNetworksController.h"

#include "TestEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace std::chrono_literals;

namespace {

constexpr int waitMs = 60000;

QJsonObject accessPoint(const QString& ssid, int level, bool secured) {
    return {{"signal_strength", level}, {"ssid", ssid}, {"security_mode", secured ? "WPA2" : "none"}};
}

std::optional<WifiNetwork> find(const WifiNetworkListModel* list, const QString& ssid) {
    for (const WifiNetwork& network : list->networks()) {
        if (network.ssid == ssid) {
            return network;
        }
    }
    return std::nullopt;
}

} // namespace

class TestNetworkScreensPeer : public QObject {
    Q_OBJECT

    SimulatedOrbel orbel;

private slots:
    void initTestCase() {
        ORBEL_START_SIMULATED_ORBEL(orbel);
        orbel.storeAsAttachedOrbel();
    }

    void listJoinFailAndForget() {
        orbel.setState({
            {"authRequired", false},
            {"connection", QJsonValue::Null},
            {"networks", QJsonArray{QJsonObject{{"network_id", 1},
                                                {"priority", 0},
                                                {"ssid", "Home"},
                                                {"hidden", false},
                                                {"password", "home-password"}}}},
            {"nextNetworkId", 2},
            {"scanResults", QJsonArray{accessPoint("Home", 70, true), accessPoint("Cafe", 72, false),
                                       accessPoint("Office", 75, true), accessPoint("Attic", 68, true),
                                       accessPoint("", 90, true), accessPoint("", 40, false)}},
        });
        auto api = std::make_shared<APIClient>();
        auto socket = std::make_shared<SocketManager>(
            SocketManager::Environment{{},
                                       {},
                                       [](SocketIoOptions& options) { options.reconnectionDelay = 10ms; },
                                       [](const QString&) {}});
        NetworkManager manager(api, socket);
        FakeDeviceManager device;
        FakeSavedWifiPasswords passwords;
        socket->connect();
        QTRY_VERIFY_WITH_TIMEOUT(socket->socketConnected(), waitMs);

        NetworksViewModel model(manager, device, passwords, NetworkConnectTimings{});
        WifiNetworksController screen;
        screen.setModel(&model);

        // The list from the Orbel's scan.
        model.refresh();
        QTRY_VERIFY_WITH_TIMEOUT(find(model.availableNetworks(), QStringLiteral("Office")), waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(find(model.knownNetworksList(), QStringLiteral("Home")), waitMs);
        QVERIFY(find(model.availableNetworks(), QStringLiteral("Cafe")));
        QVERIFY(!model.isConnected());
        QCOMPARE(manager.availableAccessPoints().size(), 6); // the nameless ones stay decoded
        const auto listedNowhere = [&model] {
            return !find(model.availableNetworks(), QString()) && !find(model.weakNetworks(), QString()) &&
                   !find(model.knownNetworksList(), QString()) && !find(model.connectedNetworks(), QString());
        };
        QVERIFY(listedNowhere());

        // Chosen all the same (as a row of it would be), the nameless network is refused before
        // anything is sent: the sheet says the join failed.
        const QList<WifiNetwork> scanned = manager.availableNetworks();
        const auto nameless = std::find_if(scanned.cbegin(), scanned.cend(),
                                           [](const WifiNetwork& network) { return network.ssid.isEmpty(); });
        QVERIFY(nameless != scanned.cend());
        model.setSelectedNetwork(*nameless);
        QTRY_VERIFY_WITH_TIMEOUT(screen.connectModalOpen(), waitMs);
        screen.sheetModel()->setPassword(QStringLiteral("beacon-password"));
        screen.sheetModel()->connect();
        QTRY_VERIFY_WITH_TIMEOUT(!screen.connectModalOpen() || screen.sheetModel()->hasError(), waitMs);
        QVERIFY2(screen.connectModalOpen(), "the nameless network was joined");
        screen.cancelSheet();

        // An open network: joined at once, without a sheet; the selection is cleared afterwards.
        model.setSelectedNetwork(find(model.availableNetworks(), QStringLiteral("Cafe")));
        QTRY_VERIFY_WITH_TIMEOUT(model.isConnected(), waitMs);
        QVERIFY(!screen.connectModalOpen());
        QTRY_VERIFY_WITH_TIMEOUT(!model.hasSelectedNetwork(), waitMs);
        QTRY_COMPARE_WITH_TIMEOUT(model.connectedNetworks()->count(), 1, waitMs);
        QCOMPARE(model.connectedNetworks()->networks().first().ssid, QStringLiteral("Cafe"));

        // An unsaved secured network: the sheet; a join that the Orbel refuses shows why.
        model.setSelectedNetwork(find(model.availableNetworks(), QStringLiteral("Attic")));
        QTRY_VERIFY_WITH_TIMEOUT(screen.connectModalOpen(), waitMs);
        NetworkConnectViewModel* sheet = screen.sheetModel();
        sheet->setPassword(QStringLiteral("attic-password"));
        orbel.next({{"status", 500}, {"times", 20}});
        sheet->connect();
        QTRY_VERIFY_WITH_TIMEOUT(sheet->hasError(), waitMs);
        orbel.control("DELETE", QStringLiteral("/control/next"));
        QVERIFY(!sheet->errorMessage().isEmpty());
        QVERIFY(!sheet->errorMessage().contains(QStringLiteral("NetworkingError")));
        QVERIFY(screen.connectModalOpen());
        screen.cancelSheet();
        QVERIFY(!model.hasSelectedNetwork());

        // Another one through the sheet: it closes when the uplink connects.
        model.setSelectedNetwork(find(model.availableNetworks(), QStringLiteral("Office")));
        QTRY_VERIFY_WITH_TIMEOUT(screen.connectModalOpen(), waitMs);
        screen.sheetModel()->setPassword(QStringLiteral("office-password"));
        screen.sheetModel()->connect();
        QTRY_VERIFY_WITH_TIMEOUT(!screen.connectModalOpen(), waitMs);
        QCOMPARE(manager.currentConnection().wifi->network.ssid, QStringLiteral("Office"));
        QTRY_VERIFY_WITH_TIMEOUT(find(model.savedNetworks(), QStringLiteral("Office")), waitMs);

        // Forget "Home" (the screens ask first).
        const std::optional<WifiNetwork> home = find(model.savedNetworks(), QStringLiteral("Home"));
        QVERIFY(home);
        model.forgetNetwork(*home);
        QTRY_VERIFY_WITH_TIMEOUT(!model.isLoading() && !find(model.savedNetworks(), QStringLiteral("Home")),
                                 waitMs);
        QVERIFY(listedNowhere());

        for (const QJsonValue& request : orbel.requests()) {
            const QJsonObject body =
                QJsonDocument::fromJson(request[QStringLiteral("body")].toString().toUtf8()).object();
            QVERIFY2(!body.contains(QStringLiteral("ssid")) ||
                         !body[QStringLiteral("ssid")].toString().isEmpty(),
                     qPrintable(request[QStringLiteral("path")].toString()));
        }
    }
};

ORBEL_TEST_MAIN(TestNetworkScreensPeer)
#include "tst_networkscreenspeer.moc"
