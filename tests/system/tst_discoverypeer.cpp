/*
 * Runs one search per data row with the real API client against a simulated Orbel, and checks
 * which replies make a router count as one. The simulated Orbel and the mocked NetworkManager are
 * started once and shared by all rows, while the client and the manager are new in each row. A row
 * prepares the next reply, clears the recorded requests, searches, and then checks both the result
 * and the single request that was sent.
 */
#include "APIClient.h"
#include "SystemNetworkingManager.h"
#include "UserSettingsManager.h"

#include "AwaitTask.h"
#include "FakePathMonitors.h"
#include "NetworkManagerMock.h"
#include "SimulatedOrbel.h"
#include "TestEnvironment.h"

#include <QJsonArray>

using namespace std::chrono_literals;

// Discovery against the simulated Orbel on loopback: the network services come from a NetworkManager
// mock on the private system bus, and the router is probed by the real API client.
class TestDiscoveryPeer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        ORBEL_START_SIMULATED_ORBEL(orbel_);
        // Stores the simulated Orbel's certificate fingerprint in the shared settings before any
        // row sends a request to it.
        UserSettingsManager::shared().setOrbelCertificateFingerprints({orbel_.fingerprint()});
        const QJsonArray profiles{
            QJsonObject{{"id", "Lab dock"},
                        {"active", true},
                        {"gateway", orbel_.address()},
                        {"address", "127.0.0.1"}},
            QJsonObject{{"id", "Cafe"}, {"type", "802-11-wireless"}, {"ssid", "Cafe"}},
        };
        QVERIFY(networkManager_.start(profiles));
    }

    void probeAcceptsTheVersionHeaderOrStatus503_data() {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<bool>("found");
        // An empty object leaves the simulated Orbel's default reply in place.
        QTest::newRow("version header") << QJsonObject{} << true;
        QTest::newRow("header on a 404") << QJsonObject{{"status", 404}} << true;
        QTest::newRow("503 without header")
            << QJsonObject{{"status", 503}, {"omitVersionHeader", true}} << true;
        QTest::newRow("200 without header")
            << QJsonObject{{"status", 200}, {"omitVersionHeader", true}} << false;
        // The version header is not left out here, so a 401 rules the router out despite it,
        // unlike the 404 above.
        QTest::newRow("401 is no Orbel") << QJsonObject{{"status", 401}} << false;
    }
    void probeAcceptsTheVersionHeaderOrStatus503() {
        QFETCH(QJsonObject, answer);
        QFETCH(bool, found);
        if (!answer.isEmpty()) {
            orbel_.next(answer);
        }
        // The recorded requests would otherwise add up over the rows and break the count of one
        // below.
        orbel_.clearRequests();
        APIClient api;
        SystemNetworkingManager::Backends backends = SystemNetworkingManager::systemBackends();
        // Both monitors are replaced by fakes, so a network change on the machine cannot start a
        // second search in the middle of a row.
        backends.orbelMonitor = std::make_unique<FakePathMonitor>();
        backends.wifiMonitor = std::make_unique<FakeWifiPathMonitor>();
        SystemNetworkingTimings timings;
        timings.probeRetryInterval = 1ms;
        // Declared after the API client it points to, so it is destroyed first.
        SystemNetworkingManager manager(&api, std::move(backends), timings);

        QVERIFY(!awaitTask(manager.findYorvDevice()).hung);

        QCOMPARE(manager.allInterfaces().size(), 2);
        QCOMPARE(manager.detectedInterface().has_value(), found);
        if (found) {
            QCOMPARE(manager.detectedInterface()->routerIp, orbel_.address());
        }
        const QJsonArray requests = orbel_.requests();
        QCOMPARE(requests.size(), 1); // one request: nothing here is retried
        QCOMPARE(requests[0].toObject().value(QStringLiteral("method")).toString(), QStringLiteral("HEAD"));
        QCOMPARE(requests[0].toObject().value(QStringLiteral("path")).toString(),
                 QStringLiteral("/api/v1/orbel/"));
    }

private:
    SimulatedOrbel orbel_;
    NetworkManagerMock networkManager_;
};

ORBEL_TEST_MAIN(TestDiscoveryPeer)
#include "tst_discoverypeer.moc"
