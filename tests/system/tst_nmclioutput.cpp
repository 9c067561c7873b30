/*
 * Tests the parsers that turn outside text into network data, without running nmcli or
 * NetworkManager. Terse nmcli lines are split and unescaped, device states become one Wi-Fi
 * status, and a JSON file becomes a list of services or is rejected as a whole. One test joins the
 * parts: a path change makes the Wi-Fi monitor run a scripted nmcli command and report the status
 * parsed from its output.
 */
#include "FileNetworkServiceSource.h"
#include "JsonReader.h"
#include "NetworkManagerWifiMonitor.h"
#include "NmcliCommands.h"
#include "NmcliTerse.h"

#include "FakePathMonitors.h"
#include "FakeProcessRunner.h"
#include "TestEnvironment.h"

#include <QSignalSpy>

class TestNmcliOutput : public QObject {
    Q_OBJECT

private slots:
    // In the terse format a colon separates fields, and a backslash makes the next character
    // literal.
    void splitsTerseFieldsWithEscapes_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("plain") << QStringLiteral("a:b:c") << QStringList{"a", "b", "c"};
        QTest::newRow("escaped colon")
            << QStringLiteral("Home\\: 5GHz:yes") << QStringList{"Home: 5GHz", "yes"};
        QTest::newRow("escaped backslash before separator")
            << QStringLiteral("a\\\\:b") << QStringList{"a\\", "b"};
        // Two separators make three fields; empty ones are kept so that later fields do not shift.
        QTest::newRow("empty fields") << QStringLiteral("::") << QStringList{"", "", ""};
        QTest::newRow("quotes and dollars stay")
            << QStringLiteral("\"$(x)\"`y`:no") << QStringList{"\"$(x)\"`y`", "no"};
        // A backslash with nothing after it escapes nothing and stays in the field.
        QTest::newRow("trailing lone backslash") << QStringLiteral("a\\") << QStringList{"a\\"};
    }
    void splitsTerseFieldsWithEscapes() {
        QFETCH(QString, line);
        QFETCH(QStringList, fields);
        QCOMPARE(NmcliTerse::splitFields(line), fields);
    }

    void unescapesASingleValue() {
        // The trailing space must survive: a value such as a password may end in one, so trimming
        // would change it.
        QCOMPARE(NmcliTerse::unescape(QStringLiteral("pa\\:ss\\\\word ")), QStringLiteral("pa:ss\\word "));
    }

    void readsTheWifiPathFromDeviceStates_data() {
        QTest::addColumn<QString>("output");
        QTest::addColumn<WifiPathStatus>("status");
        QTest::newRow("connected") << QStringLiteral("ethernet:connected\nwifi:connected")
                                   << WifiPathStatus::satisfied;
        QTest::newRow("radio off") << QStringLiteral("ethernet:connected\nwifi:unavailable")
                                   << WifiPathStatus::unsatisfied;
        QTest::newRow("joinable") << QStringLiteral("wifi:disconnected")
                                  << WifiPathStatus::requiresConnection;
        // The state can carry a detail in brackets, so comparing the whole field with "connecting"
        // would miss it.
        QTest::newRow("joining") << QStringLiteral("wifi:connecting (getting IP configuration)")
                                 << WifiPathStatus::requiresConnection;
        QTest::newRow("no Wi-Fi device")
            << QStringLiteral("ethernet:connected") << WifiPathStatus::unsatisfied;
        // Empty output stands for a failed command and counts as no Wi-Fi, not as an error.
        QTest::newRow("nmcli failed") << QString() << WifiPathStatus::unsatisfied;
    }
    void readsTheWifiPathFromDeviceStates() {
        QFETCH(QString, output);
        QFETCH(WifiPathStatus, status);
        QCOMPARE(NetworkManagerWifiMonitor::statusFromDeviceStates(output), status);
    }

    void wifiMonitorReadsDeviceStatesOnEveryPathChange() {
        auto runner = std::make_shared<FakeProcessRunner>();
        runner->answerOutput(NmcliCommands::program, NmcliCommands::listDeviceStates(), "wifi:connected\n");
        auto changes = std::make_unique<FakePathMonitor>();
        // Keeps a plain pointer before ownership moves to the monitor, so that the test can still
        // trigger changes. It is valid as long as the monitor lives.
        FakePathMonitor* path = changes.get();
        NetworkManagerWifiMonitor monitor(runner, std::move(changes));
        QSignalSpy reports(&monitor, &IWifiPathMonitor::wifiPathChanged);
        monitor.start();
        QCOMPARE(path->starts, 1);
        // The device states are read in answer to the change: one change gives one report and one
        // nmcli call.
        path->change();
        QTRY_COMPARE(reports.count(), 1);
        QCOMPARE(reports[0][0].value<WifiPathStatus>(), WifiPathStatus::satisfied);
        QCOMPARE(runner->calls.size(), 1);
    }

    void decodesTheServicesFile() {
        // The first entry leaves out isWifi, which then counts as false; the second leaves out
        // routerIp, which stays unset instead of becoming an empty text. A router may carry a
        // port, which is kept as part of the text.
        const QList<NetworkService> services = FileNetworkServiceSource::decode(
            R"([{"interfaceName":"Simulated","isEnabled":true,"routerIp":"127.0.0.2:8443","ipAddress":"127.0.0.1"},
                {"interfaceName":"Cafe","isEnabled":false,"isWifi":true}])");
        QCOMPARE(services.size(), 2);
        QCOMPARE(services[0].interface.routerIp, QStringLiteral("127.0.0.2:8443"));
        QVERIFY(!services[0].isWifi);
        QVERIFY(services[1].isWifi);
        QVERIFY(!services[1].interface.routerIp);
    }

    // A bad entry must not yield a partial list. Besides broken JSON, the rows cover a wrong outer
    // type, a required field left out and a field of the wrong type.
    void rejectsAMalformedServicesFile_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("not JSON") << QByteArray("[{");
        QTest::newRow("object instead of array") << QByteArray(R"({"interfaceName":"x","isEnabled":true})");
        QTest::newRow("missing name") << QByteArray(R"([{"isEnabled":true}])");
        // The field isWifi may be left out, but once present it must be a boolean; the number 1 is
        // not converted.
        QTest::newRow("wrong type") << QByteArray(R"([{"interfaceName":"x","isEnabled":true,"isWifi":1}])");
    }
    void rejectsAMalformedServicesFile() {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(JsonDecodeError, FileNetworkServiceSource::decode(json));
    }
};

ORBEL_TEST_MAIN(TestNmcliOutput)
#include "tst_nmclioutput.moc"
