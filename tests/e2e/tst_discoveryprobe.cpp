// Discovery with the real API client and the computer's network services read from a NetworkManager
// mock on the private system bus: a router that refuses the connection, or answers over HTTPS
// without being an Orbel, is passed over at once and pins nothing; the Orbel behind it is found,
// and its first request pins it.
#include "APIClient.h"
#include "AwaitTask.h"
#include "FakePathMonitors.h"
#include "NetworkManagerMock.h"
#include "SimulatedOrbel.h"
#include "SystemNetworkingManager.h"
#include "TestEnvironment.h"
#include "UserSettingsManager.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QTcpServer>
#include <QTemporaryDir>

using namespace std::chrono_literals;

class TestDiscoveryProbe : public QObject {
    Q_OBJECT

private slots:
    void passesOverWhatIsNoOrbel_data() {
        QTest::addColumn<bool>("refusing");
        QTest::newRow("router refusing the connection") << true;
        QTest::newRow("router answering over HTTPS, no Orbel") << false;
    }
    void passesOverWhatIsNoOrbel() {
        QFETCH(bool, refusing);
        SimulatedOrbel orbel;
        ORBEL_START_SIMULATED_ORBEL(orbel);
        SimulatedOrbel router; // a certificate of its own
        QString routerAddress;
        if (refusing) {
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress(QStringLiteral("127.0.0.1"))));
            routerAddress = QStringLiteral("127.0.0.1:%1").arg(closed.serverPort());
        } else {
            ORBEL_START_SIMULATED_ORBEL(router);
            router.next({{"omitVersionHeader", true}, {"times", 20}});
            routerAddress = router.address();
        }
        NetworkManagerMock networkManager;
        QVERIFY(networkManager.start(QJsonArray{
            QJsonObject{{"id", "Home router"},
                        {"active", true},
                        {"gateway", routerAddress},
                        {"address", "127.0.0.1"}},
            QJsonObject{
                {"id", "Lab dock"}, {"active", true}, {"gateway", orbel.address()}, {"address", "127.0.0.1"}},
        }));
        auto& settings = UserSettingsManager::shared();
        settings.setOrbelCertificateFingerprints({});

        APIClient api;
        SystemNetworkingManager::Backends backends = SystemNetworkingManager::systemBackends();
        backends.orbelMonitor = std::make_unique<FakePathMonitor>();
        backends.wifiMonitor = std::make_unique<FakeWifiPathMonitor>();
        SystemNetworkingTimings timings;
        timings.probeRetryInterval = 60s; // any retry would show in the time taken
        SystemNetworkingManager manager(&api, std::move(backends), timings);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!awaitTask(manager.findYorvDevice(), 40000).hung);
        QVERIFY2(clock.elapsed() < 30000, "the router was probed again");

        QCOMPARE(manager.allInterfaces().size(), 2);
        QVERIFY(manager.detectedInterface());
        QCOMPARE(manager.detectedInterface()->interfaceName, QStringLiteral("Lab dock"));
        QVERIFY(settings.orbelCertificateFingerprints().isEmpty());
        if (!refusing) {
            QCOMPARE(router.requests().size(), 1); // probed once, and never again
        }

        settings.setOrbelDefaultAddress(orbel.address());
        QVERIFY(awaitTask(api.getCloudStatus()).succeeded());
        QCOMPARE(settings.orbelCertificateFingerprints(), QStringList{orbel.fingerprint()});
    }
};

ORBEL_TEST_MAIN(TestDiscoveryProbe)
#include "tst_discoveryprobe.moc"
