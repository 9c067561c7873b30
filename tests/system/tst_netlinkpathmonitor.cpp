/*
 * Checks that NetlinkPathMonitor reports once when started and once more for a burst of link and
 * address changes, and stays silent in between. The test makes real changes with the ip command
 * and counts the pathChanged signals.
 */
#include "NetlinkPathMonitor.h"

#include "TestEnvironment.h"

#include <QProcess>
#include <QSignalSpy>

using namespace std::chrono_literals;

// Runs in a private network namespace (see CMakeLists.txt), where changing the loopback link and
// its addresses touches nothing outside the test.
class TestNetlinkPathMonitor : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (qEnvironmentVariableIsSet("ORBEL_TEST_NO_NETNS") ||
            QStandardPaths::findExecutable(
                QStringLiteral("ip"),
                {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/bin")})
                .isEmpty()) {
            QSKIP("needs a private network namespace and the ip command");
        }
    }

    void reportsTheStartingPathThenOnceForEachBurstOfChanges() {
        // The waits of 150 ms below are three times this 50 ms interval, long enough for a surplus
        // report to arrive and be counted.
        NetlinkPathMonitor monitor(50ms);
        QSignalSpy changes(&monitor, &INetworkPathMonitor::pathChanged);
        monitor.start();
        QTRY_COMPARE(changes.count(), 1);
        QTest::qWait(150);
        QCOMPARE(changes.count(), 1); // quiet network, no further reports: nothing polls

        // Three separate changes in quick succession. The count must go from 1 to 2, not to 4.
        ip({QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"), QStringLiteral("up")});
        ip({QStringLiteral("addr"), QStringLiteral("add"), QStringLiteral("127.0.0.9/8"),
            QStringLiteral("dev"), QStringLiteral("lo")});
        ip({QStringLiteral("addr"), QStringLiteral("add"), QStringLiteral("127.0.0.10/8"),
            QStringLiteral("dev"), QStringLiteral("lo")});
        QTRY_COMPARE(changes.count(), 2);
        QTest::qWait(150);
        QCOMPARE(changes.count(), 2); // one report for the whole burst
    }

private:
    // Runs ip to its end, so the changes happen in the order written. A failed check here returns
    // only from this helper, but the test is still marked as failed.
    static void ip(const QStringList& arguments) {
        QProcess process;
        process.start(QStandardPaths::findExecutable(
                          QStringLiteral("ip"),
                          {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/bin")}),
                      arguments);
        // Also false when the program could not be started, so a missing command shows up here.
        QVERIFY(process.waitForFinished(5000));
        QCOMPARE(process.exitCode(), 0);
    }
};

ORBEL_TEST_MAIN(TestNetlinkPathMonitor)
#include "tst_netlinkpathmonitor.moc"
