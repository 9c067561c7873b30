// Discovery with the real API client: a router that refuses the connection, or answers over
// HTTPS without being an Orbel, is passed over at once and pins nothing; the Orbel behind it is
// found, and its first request pins it.
#include "APIClient.h"
#include "AwaitTask.h"
#include "FakePathMonitors.h"
#include "INetworkServiceSource.h"
#include "SimulatedOrbel.h"
#include "SystemNetworkingManager.h"
#include "TestEnvironment.h"
#include "UserSettingsManager.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTemporaryDir>

using namespace std::chrono_literals;

namespace {
// The computer's network services, as listed.
class ListedServices : public INetworkServiceSource {
public:
    explicit ListedServices(QList<NetworkService> services)
        : services_(std::move(services)) {}
    QCoro::Task<QList<NetworkService>> networkServices() override { co_return QList<NetworkService>(services_); }
    QCoro::Task<void> setServiceEnabled(NetworkService, bool) override { co_return; }
    QCoro::Task<void> turnWifiOff() override { co_return; }

private:
    QList<NetworkService> services_;
};
} // namespace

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
        const QList<NetworkService> services{
            NetworkService{NetworkInterface{QStringLiteral("Home router"), routerAddress, {}, true}, false, "1"},
            NetworkService{NetworkInterface{QStringLiteral("Lab dock"), orbel.address(), {}, true}, false, "2"},
        };
        auto& settings = UserSettingsManager::shared();
        settings.setOrbelCertificateFingerprints({});

        APIClient api;
        SystemNetworkingManager::Backends backends;
        backends.services = std::make_unique<ListedServices>(services);
        backends.orbelMonitor = std::make_unique<FakePathMonitor>();
        backends.wifiMonitor = std::make_unique<FakeWifiPathMonitor>();
        SystemNetworkingTimings timings;
        timings.probeRetryInterval = 10s; // any retry would show in the time taken
        SystemNetworkingManager manager(&api, std::move(backends), timings);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!awaitTask(manager.findYorvDevice(), 8000).hung);
        QVERIFY2(clock.elapsed() < 5000, "the router was probed again");

        QVERIFY(manager.detectedInterface());
        QCOMPARE(manager.detectedInterface()->interfaceName, QStringLiteral("Lab dock"));
        QVERIFY(settings.orbelCertificateFingerprints().isEmpty());

        settings.setOrbelDefaultAddress(orbel.address());
        QVERIFY(awaitTask(api.getCloudStatus()).succeeded());
        QCOMPARE(settings.orbelCertificateFingerprints(), QStringList{orbel.fingerprint()});
    }
};

ORBEL_TEST_MAIN(TestDiscoveryProbe)
#include "tst_discoveryprobe.moc"
