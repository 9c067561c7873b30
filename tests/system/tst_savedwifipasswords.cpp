#include "KeychainError.h"
#include "KeychainManager.h"
#include "NmcliCommands.h"

#include "AwaitTask.h"
#include "FakeProcessRunner.h"
#include "TestEnvironment.h"

namespace {
const QString nmcli = NmcliCommands::program;

// Profiles: "Cafe" (WPA-PSK), "Cafe 2" (SAE, SSID with a colon and quotes), "Open" (no security),
// and an Ethernet profile whose name equals an SSID.
std::shared_ptr<FakeProcessRunner> profiles() {
    auto runner = std::make_shared<FakeProcessRunner>();
    runner->answerOutput(nmcli, NmcliCommands::listConnections(),
                         "Cafe:u-cafe:802-11-wireless:no\n"
                         "Cafe 2:u-cafe2:802-11-wireless:yes\n"
                         "Open:u-open:802-11-wireless:no\n"
                         "Cafe:u-wired:802-3-ethernet:yes\n");
    runner->answerOutput(nmcli, NmcliCommands::showWifiSettings(QStringLiteral("u-cafe")),
                         "802-11-wireless.ssid:Cafe\n802-11-wireless-security.key-mgmt:wpa-psk\n");
    runner->answerOutput(nmcli, NmcliCommands::showWifiSettings(QStringLiteral("u-cafe2")),
                         "802-11-wireless.ssid:\"Caf\\:e\" $(x)\n802-11-wireless-security.key-mgmt:sae\n");
    runner->answerOutput(nmcli, NmcliCommands::showWifiSettings(QStringLiteral("u-open")),
                         "802-11-wireless.ssid:Open\n");
    runner->answerOutput(nmcli, NmcliCommands::showWifiKey(QStringLiteral("u-cafe")), " se\\:cret \n");
    runner->answerOutput(nmcli, NmcliCommands::showWifiKey(QStringLiteral("u-cafe2")), "second\n");
    return runner;
}
} // namespace

class TestSavedWifiPasswords : public QObject {
    Q_OBJECT

private slots:
    void matchesOnlyTheProfileWithExactlyThatSsid_data() {
        QTest::addColumn<QString>("ssid");
        QTest::addColumn<bool>("has");
        QTest::addColumn<QString>("password"); // null: none
        QTest::newRow("WPA-PSK, key kept with its blanks")
            << QStringLiteral("Cafe") << true << QStringLiteral(" se:cret ");
        QTest::newRow("SAE, hostile SSID")
            << QStringLiteral("\"Caf:e\" $(x)") << true << QStringLiteral("second");
        QTest::newRow("open network") << QStringLiteral("Open") << false << QString();
        QTest::newRow("prefix is not a match") << QStringLiteral("Caf") << false << QString();
        QTest::newRow("case differs") << QStringLiteral("cafe") << false << QString();
        QTest::newRow("unknown") << QStringLiteral("Elsewhere") << false << QString();
    }
    void matchesOnlyTheProfileWithExactlyThatSsid() {
        QFETCH(QString, ssid);
        QFETCH(bool, has);
        QFETCH(QString, password);
        auto runner = profiles();
        KeychainManager keychain(runner);

        QCOMPARE(*awaitTask(keychain.hasSavedWifiPassword(ssid)).value, has);
        for (const auto& call : runner->calls) {
            QVERIFY2(!call.arguments.contains(QStringLiteral("-s")), "no secret is read to tell");
        }
        const auto read = awaitTask(keychain.savedWifiPassword(ssid));
        if (password.isNull()) {
            QVERIFY(read.errorAs<KeychainError>());
            QCOMPARE(read.errorAs<KeychainError>()->localizedErrorMessage(),
                     QStringLiteral("No local credentials found."));
        } else {
            QCOMPARE(*read.value, password);
        }
    }

    void noNetworkManagerMeansNoPassword() {
        KeychainManager keychain(std::make_shared<FakeProcessRunner>());
        QCOMPARE(*awaitTask(keychain.hasSavedWifiPassword(QStringLiteral("Cafe"))).value, false);
        QVERIFY(awaitTask(keychain.savedWifiPassword(QStringLiteral("Cafe"))).errorAs<KeychainError>());
    }
};

ORBEL_TEST_MAIN(TestSavedWifiPasswords)
#include "tst_savedwifipasswords.moc"
