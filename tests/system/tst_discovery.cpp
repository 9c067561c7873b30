/*
 * Runs the search for a device against scripted network services and scripted answers per router
 * address. A search lists the services, passes over those without a router or with scanning turned
 * off, probes the remaining routers in order and publishes an update when the result changes.
 * Tests set up services and answers first, then await findYorvDevice or report a path change, and
 * finally compare the probed addresses, the published updates and the detected interface. The scan
 * setting is kept by service name outside the fixture, so tests that reuse a name turn it back on.
 */
#include "SystemNetworkingFixture.h"

#include "AwaitTask.h"
#include "TestEnvironment.h"

using namespace std::chrono_literals;
using Answer = FakeAPIClient::Answer;

class TestDiscovery : public QObject {
    Q_OBJECT

private slots:
    void searchSkipsAndProbesInOrderUntilTheFirstHit() {
        SystemNetworkingFixture f;
        f.services->services = {
            SystemNetworkingFixture::service(QStringLiteral("No scan"), QStringLiteral("10.1.0.1")),
            SystemNetworkingFixture::service(QStringLiteral("No router"), std::nullopt),
            SystemNetworkingFixture::service(QStringLiteral("Plain"), QStringLiteral("10.2.0.1")),
            SystemNetworkingFixture::service(QStringLiteral("Orbel here"), QStringLiteral("10.3.0.1")),
            SystemNetworkingFixture::service(QStringLiteral("After"), QStringLiteral("10.4.0.1")),
        };
        SystemNetworkingFixture::setScanning(QStringLiteral("No scan"), false);
        f.api.script(QStringLiteral("10.2.0.1"), {{false}});
        f.api.script(QStringLiteral("10.3.0.1"), {{true}});
        // This router would answer true as well, so only the list of probed addresses shows that
        // the search stopped at the first hit.
        f.api.script(QStringLiteral("10.4.0.1"), {{true}});

        QVERIFY(!awaitTask(f.manager->findYorvDevice()).hung);

        // The service with scanning off and the one without a router cost no request, and "After"
        // is not reached.
        QCOMPARE(f.api.probed, (QList<QString>{QStringLiteral("10.2.0.1"), QStringLiteral("10.3.0.1")}));
        QCOMPARE(f.published.size(), 1);
        QCOMPARE(f.published[0].interface()->interfaceName, QStringLiteral("Orbel here"));
        QCOMPARE(f.manager->detectedInterface()->routerIp, QStringLiteral("10.3.0.1"));
        // Skipped services are still listed, so all five show up.
        QCOMPARE(f.manager->allInterfaces().size(), 5);
    }

    void orbelServiceIsAcceptedWithoutAProbeUnlessItMustBeSkipped_data() {
        QTest::addColumn<std::optional<QString>>("orbelRouter");
        QTest::addColumn<bool>("shouldScan");
        QTest::addColumn<QString>("found");
        QTest::addColumn<int>("requests");
        // The service is accepted by its name alone, hence 0 requests. In the other two rows it is
        // skipped and the search goes on to "Other", which takes one.
        QTest::newRow("accepted") << std::optional<QString>(QStringLiteral("192.168.61.1")) << true
                                  << QStringLiteral("Yorv Tarnic Orbel") << 0;
        QTest::newRow("no router") << std::optional<QString>() << true << QStringLiteral("Other") << 1;
        QTest::newRow("scanning off") << std::optional<QString>(QStringLiteral("192.168.61.1")) << false
                                      << QStringLiteral("Other") << 1;
    }
    void orbelServiceIsAcceptedWithoutAProbeUnlessItMustBeSkipped() {
        QFETCH(std::optional<QString>, orbelRouter);
        QFETCH(bool, shouldScan);
        QFETCH(QString, found);
        QFETCH(int, requests);
        SystemNetworkingFixture f;
        // Listed last, searched first.
        f.services->services = {
            SystemNetworkingFixture::service(QStringLiteral("Other"), QStringLiteral("10.9.0.1")),
            SystemNetworkingFixture::service(SystemNetworkingManager::orbelServiceName, orbelRouter)};
        f.api.script(QStringLiteral("10.9.0.1"), {{true}});
        setScanningForOrbelService(shouldScan);

        QVERIFY(!awaitTask(f.manager->findYorvDevice()).hung);
        // Restored before the comparisons, because a failing QCOMPARE returns at once and would
        // leave scanning off for the tests that follow.
        setScanningForOrbelService(true);

        // The service given second has moved to the front of the manager's list.
        QCOMPARE(f.manager->allInterfaces().first().interfaceName, SystemNetworkingManager::orbelServiceName);
        QCOMPARE(f.api.probed.size(), requests);
        QCOMPARE(f.manager->detectedInterface()->interfaceName, found);
    }

    void probeRetriesOnlyUnreachableUpToTenRequests_data() {
        QTest::addColumn<QList<Answer>>("answers");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("requests");
        const Answer unreachable{NetworkingError::unreachable()};
        // Four unreachable answers and the true one make five requests, which is within the limit.
        QTest::newRow("unreachable four times, then an Orbel")
            << QList<Answer>{unreachable, unreachable, unreachable, unreachable, {true}} << true << 5;
        // The probe gives up after the tenth request and reports false instead of failing.
        QTest::newRow("always unreachable") << QList<Answer>{unreachable} << false << 10;
        // The second answer is a trap, here and in the rows below: a retry would get true and
        // raise the count to 2.
        QTest::newRow("not an Orbel is not retried") << QList<Answer>{{false}, {true}} << false << 1;
        QTest::newRow("timed out is given up")
            << QList<Answer>{{NetworkingError::timedOut()}, {true}} << false << 1;
        QTest::newRow("unauthorized")
            << QList<Answer>{{NetworkingError::unauthorized()}, {true}} << false << 1;
        QTest::newRow("other failure")
            << QList<Answer>{{NetworkingError::unknown(QStringLiteral("reset"))}, {true}} << false << 1;
    }
    void probeRetriesOnlyUnreachableUpToTenRequests() {
        QFETCH(QList<Answer>, answers);
        QFETCH(bool, result);
        QFETCH(int, requests);
        SystemNetworkingFixture f;
        f.api.script(QStringLiteral("10.5.0.1"), answers);

        // Calls the probe directly, without a search, so the requests counted belong to this one
        // probe.
        const auto probed = awaitTask(f.manager->probeInterface(QStringLiteral("10.5.0.1")));

        QCOMPARE(*probed.value, result);
        QCOMPARE(f.api.requestCount(QStringLiteral("10.5.0.1")), requests);
    }

    void publishesOnlyWhenNameOrRouterChanges() {
        SystemNetworkingFixture f;
        auto orbel = SystemNetworkingFixture::service(QStringLiteral("Dock"), QStringLiteral("10.6.0.1"));
        // The interface's own address, unlike its router's, is not part of what decides whether a
        // result is new.
        orbel.interface.ipAddress = QStringLiteral("10.6.0.10");
        f.services->services = {orbel};
        f.api.script(QStringLiteral("10.6.0.1"), {{true}});
        // The router the service moves to later needs its answer too, or the third search would
        // find nothing.
        f.api.script(QStringLiteral("10.6.0.254"), {{true}});
        QVERIFY(!awaitTask(f.manager->findYorvDevice()).hung);
        QCOMPARE(f.published.size(), 1);

        // Same service and router, a new own address: nothing is published and the old value stays.
        f.services->services[0].interface.ipAddress = QStringLiteral("10.6.0.11");
        QVERIFY(!awaitTask(f.manager->findYorvDevice()).hung);
        QCOMPARE(f.published.size(), 1);
        QCOMPARE(f.manager->detectedInterface()->ipAddress, QStringLiteral("10.6.0.10"));

        // A new router is a new result.
        f.services->services[0].interface.routerIp = QStringLiteral("10.6.0.254");
        QVERIFY(!awaitTask(f.manager->findYorvDevice()).hung);
        QCOMPARE(f.published.size(), 2);

        // Scanning off everywhere: absent is published once, then nothing.
        SystemNetworkingFixture::setScanning(QStringLiteral("Dock"), false);
        QVERIFY(!awaitTask(f.manager->findYorvDevice()).hung);
        QVERIFY(!awaitTask(f.manager->findYorvDevice()).hung);
        // Turned back on before the checks, so a failing one cannot leave the setting off.
        SystemNetworkingFixture::setScanning(QStringLiteral("Dock"), true);
        QCOMPARE(f.published.size(), 3);
        QCOMPARE(f.published[2].kind(), SystemNetworkingUpdate::Kind::orbelInterfaceUpdate);
        // Absence is published as the same kind of update, only without an interface.
        QVERIFY(!f.published[2].interface());
        QVERIFY(!f.manager->detectedInterface());
    }

    void aReplacedSearchPublishesNothing() {
        SystemNetworkingFixture f;
        f.services->services = {
            SystemNetworkingFixture::service(QStringLiteral("Slow"), QStringLiteral("10.7.0.1"))};
        // The answer comes after 100 ms, well within the 200 ms wait at the end. With a shorter
        // wait the test would pass without the late answer ever arriving.
        f.api.script(QStringLiteral("10.7.0.1"), {{true, 100ms}});
        f.orbelMonitor->change(); // the first search waits for its probe
        // Makes sure the first search is already inside its probe. Otherwise the services below
        // could be swapped before it listed "Slow", and there would be no late answer to ignore.
        QTRY_COMPARE(f.api.probed.size(), 1);

        f.services->services = {
            SystemNetworkingFixture::service(QStringLiteral("Fast"), QStringLiteral("10.7.0.2"))};
        f.api.script(QStringLiteral("10.7.0.2"), {{true}});
        // A path change during a search replaces that search, so "Fast" is found while the probe
        // of "Slow" is still open.
        f.orbelMonitor->change();
        QTRY_COMPARE(f.published.size(), 1);
        QCOMPARE(f.published[0].interface()->interfaceName, QStringLiteral("Fast"));

        QTest::qWait(200); // the first probe answers true, too late
        QCOMPARE(f.published.size(), 1);
        QCOMPARE(f.manager->detectedInterface()->interfaceName, QStringLiteral("Fast"));
    }

    void monitorsStartWithTheManagerAndAPathChangeStartsASearch() {
        SystemNetworkingFixture f;
        QCOMPARE(f.orbelMonitor->starts, 1);
        QCOMPARE(f.wifiMonitor->starts, 1);
        // Creating the manager starts the monitors but no search. The first listing comes with the
        // first path change.
        QCOMPARE(f.services->listings, 0);
        f.orbelMonitor->change();
        QTRY_COMPARE(f.services->listings, 1);
    }

private:
    static void setScanningForOrbelService(bool shouldScan) {
        SystemNetworkingFixture::setScanning(SystemNetworkingManager::orbelServiceName, shouldScan);
    }
};

ORBEL_TEST_MAIN(TestDiscovery)
#include "tst_discovery.moc"
