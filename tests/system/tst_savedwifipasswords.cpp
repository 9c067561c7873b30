/*
 * Runs KeychainManager's lookups of saved Wi-Fi passwords against a mock NetworkManager loaded
 * with a fixed set of profiles. One mock serves the whole class, so its record of calls grows from
 * test to test. Qt Test runs the slots in the order they are declared, and the last two rely on
 * that: the log test reads what the earlier lookups wrote, and the final test stops the mock, so
 * no test that needs a profile can come after it.
 */
#include "DebugManager.h"
#include "KeychainError.h"
#include "KeychainManager.h"

#include "AwaitTask.h"
#include "NetworkManagerMock.h"
#include "TestEnvironment.h"

#include <QFile>

namespace {
// The SSID is a JSON value so that it can be a string or an array of raw bytes. An empty
// keyManagement or psk leaves its member out altogether, which is how the open networks are built.
QJsonObject wifi(const QString& id, const QJsonValue& ssid, const QString& keyManagement = {},
                 const QString& psk = {}) {
    QJsonObject profile{{"id", id}, {"type", "802-11-wireless"}, {"ssid", ssid}};
    if (!keyManagement.isEmpty()) {
        profile.insert("keyManagement", keyManagement);
    }
    if (!psk.isEmpty()) {
        profile.insert("psk", psk);
    }
    return profile;
}

QJsonObject withTimestamp(QJsonObject profile, int timestamp) {
    profile.insert("timestamp", timestamp);
    return profile;
}
} // namespace

// Saved Wi-Fi passwords from NetworkManager's profiles, on a NetworkManager mock.
class TestSavedWifiPasswords : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // This profile carries both a key and an error for reading it, so the log test can also
        // check that a refused key stays out of the log.
        QJsonObject refused = wifi("Locked", "Locked", "wpa-psk", "kept-by-the-agent");
        refused.insert("secretsError", "org.freedesktop.NetworkManager.AgentManager.NoSecrets");
        // Cafe stays first because a later test addresses it as Settings/1. The ethernet profile
        // shares its id, so neither the id nor the position is enough to find a Wi-Fi profile. Of
        // the three Twin profiles, the open one has the highest timestamp, 300, but no key, so the
        // one at 200 must win over the one at 100.
        const QJsonArray profiles{
            wifi("Cafe", "Cafe", "wpa-psk", " se:cret "),
            wifi("Cafe 2", "\"Caf:e\" $(x)", "sae", "second"),
            wifi("Open", "Open"),
            QJsonObject{{"id", "Cafe"}, {"type", "802-3-ethernet"}},
            withTimestamp(wifi("Twin old", "Twin", "wpa-psk", "older"), 100),
            withTimestamp(wifi("Twin new", "Twin", "wpa-psk", "newer"), 200),
            withTimestamp(wifi("Twin open", "Twin"), 300),
            wifi("Latin-1", QJsonArray{0x43, 0x61, 0x66, 0xe9}, "wpa-psk", "latin"),
            refused,
        };
        QVERIFY(networkManager_.start(profiles));
    }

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
        QTest::newRow("two profiles: the last used with a key")
            << QStringLiteral("Twin") << true << QStringLiteral("newer");
        QTest::newRow("SSID bytes that are not UTF-8") << QStringLiteral("Caf\u00e9") << false << QString();
        QTest::newRow("replacement character") << QStringLiteral("Caf\ufffd") << false << QString();
        // Whether a password is saved is answered without reading it, so a refused profile still
        // counts as having one, while reading it fails.
        QTest::newRow("refused by the secret agent") << QStringLiteral("Locked") << true << QString();
    }
    void matchesOnlyTheProfileWithExactlyThatSsid() {
        QFETCH(QString, ssid);
        QFETCH(bool, has);
        QFETCH(QString, password);
        KeychainManager keychain;

        QCOMPARE(*awaitTask(keychain.hasSavedWifiPassword(ssid)).value, has);
        const auto read = awaitTask(keychain.savedWifiPassword(ssid));
        // A null QString marks the rows where reading must fail; an empty but non-null string
        // would be compared as a password.
        if (password.isNull()) {
            QVERIFY(read.errorAs<KeychainError>());
            QCOMPARE(read.errorAs<KeychainError>()->localizedErrorMessage(),
                     QStringLiteral("No local credentials found."));
        } else {
            QCOMPARE(*read.value, password);
        }
    }

    void asksForTheSecretOnlyWhenReadingIt() {
        const QString cafe = QStringLiteral("/org/freedesktop/NetworkManager/Settings/1");
        const auto secretsAsked = [&] { return networkManager_.calls(cafe, QStringLiteral("GetSecrets")); };
        // Earlier rows have already read Cafe's secret through the same mock, so the test compares
        // against this starting count instead of zero.
        const qsizetype before = secretsAsked().size();
        KeychainManager keychain;
        QVERIFY(*awaitTask(keychain.hasSavedWifiPassword(QStringLiteral("Cafe"))).value);
        QCOMPARE(secretsAsked().size(), before);
        QVERIFY(awaitTask(keychain.savedWifiPassword(QStringLiteral("Cafe"))).succeeded());
        QCOMPARE(secretsAsked().size(), before + 1);
        QCOMPARE(secretsAsked().last(), QVariantList{QStringLiteral("802-11-wireless-security")});
    }

    void noKeyReachesTheLog() {
        QFile log(DebugManager::shared().file());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray text = log.readAll();
        // This also proves that the log holds the earlier lookups; the absence checks below would
        // pass on an empty log.
        QVERIFY(text.contains("AgentManager.NoSecrets")); // the refusal is logged, by name
        // The first key is searched for without its surrounding blanks, so a trimmed copy of it
        // would be found too.
        for (const char* key : {"se:cret", "second", "newer", "older", "latin", "kept-by-the-agent"}) {
            QVERIFY2(!text.contains(key), key);
        }
    }

    void noNetworkManagerMeansNoPassword() {
        networkManager_.stop();
        KeychainManager keychain;
        // Without the service, the question whether a password exists completes with false, while
        // reading one ends in an error.
        QCOMPARE(*awaitTask(keychain.hasSavedWifiPassword(QStringLiteral("Cafe"))).value, false);
        QVERIFY(awaitTask(keychain.savedWifiPassword(QStringLiteral("Cafe"))).errorAs<KeychainError>());
    }

private:
    NetworkManagerMock networkManager_;
};

ORBEL_TEST_MAIN(TestSavedWifiPasswords)
#include "tst_savedwifipasswords.moc"
