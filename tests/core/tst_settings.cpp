#include "UserSettingsManager.h"

#include "TestEnvironment.h"

#include <QSettings>

class TestSettings : public QObject {
    Q_OBJECT

    UserSettingsManager& settings = UserSettingsManager::shared();

    static QSettings raw() { return QSettings(QStringLiteral("Yorv"), QStringLiteral("YorvClient")); }

private slots:
    void freshDefaults() {
        QCOMPARE(settings.systemWifiManagement(), false);
        QCOMPARE(settings.autofillPassword(), true);
        QCOMPARE(settings.autofillPasswordWarning(), true);
        QCOMPARE(settings.geocodeBlockedIPAddresses(), true);
        QCOMPARE(settings.showWifiNetworksWhenEthernetConnected(), false);
        QVERIFY(!settings.deviceInterface());
        QCOMPARE(settings.interfacePreferences(QStringLiteral("Wi-Fi")), NetworkInterfacePreferences{});
        QCOMPARE(settings.interfacePreferences(QStringLiteral("Wi-Fi")).shouldScan, true);
        // Defaults are applied, never stored.
        QVERIFY(raw().allKeys().isEmpty());
    }

    void switchesRoundTrip() {
        settings.setSystemWifiManagement(true);
        settings.setAutofillPassword(false);
        settings.setAutofillPasswordWarning(false);
        settings.setGeocodeBlockedIPAddresses(false);
        settings.setShowWifiNetworksWhenEthernetConnected(true);
        QCOMPARE(settings.systemWifiManagement(), true);
        QCOMPARE(settings.autofillPassword(), false);
        QCOMPARE(settings.autofillPasswordWarning(), false);
        QCOMPARE(settings.geocodeBlockedIPAddresses(), false);
        QCOMPARE(settings.showWifiNetworksWhenEthernetConnected(), true);
        // Written through at once: another reader of the same store sees them.
        QCOMPARE(raw().value(QStringLiteral("systemWifiManagement")).toBool(), true);
    }

    void deviceInterfaceRoundTrip() {
        const NetworkInterface withRouter{QStringLiteral("Yorv Tarnic Orbel"), QStringLiteral("127.0.0.2"),
                                          QStringLiteral("127.0.0.5"), true};
        settings.setDeviceInterface(withRouter);
        auto read = settings.deviceInterface();
        QVERIFY(read);
        QCOMPARE(read->interfaceName, withRouter.interfaceName);
        QCOMPARE(read->routerIp, withRouter.routerIp);
        QCOMPARE(read->ipAddress, withRouter.ipAddress);
        QCOMPARE(read->isEnabled, true);

        const NetworkInterface bare{QStringLiteral("Ethernet"), std::nullopt, std::nullopt, false};
        settings.setDeviceInterface(bare);
        read = settings.deviceInterface();
        QVERIFY(read);
        QVERIFY(!read->routerIp);
        QVERIFY(!read->ipAddress);
        QVERIFY(!raw().value(QStringLiteral("deviceInterface")).toByteArray().contains("routerIp"));

        settings.setDeviceInterface(std::nullopt);
        QCOMPARE(raw().value(QStringLiteral("deviceInterface")).toByteArray(), QByteArray("null"));
        QVERIFY(!settings.deviceInterface());
    }

    void undecodableDataReadsAsDefault_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("not JSON") << QByteArray("{oops");
        QTest::newRow("array") << QByteArray("[1,2]");
        QTest::newRow("missing required") << QByteArray(R"({"routerIp":"1.2.3.4"})");
        QTest::newRow("wrong type") << QByteArray(R"({"interfaceName":"x","isEnabled":1})");
        QTest::newRow("lacks shouldScan") << QByteArray(R"({"whitelistedIps":[],"blacklistedIps":[]})");
        QTest::newRow("lacks blacklistedIps") << QByteArray(R"({"shouldScan":false,"whitelistedIps":[]})");
    }
    void undecodableDataReadsAsDefault() {
        QFETCH(QByteArray, data);
        {
            auto store = raw();
            store.setValue(QStringLiteral("deviceInterface"), data);
            store.setValue(UserSettingsManager::interfacePreferencesKey(QStringLiteral("Wi-Fi")), data);
        }
        QVERIFY(!settings.deviceInterface());
        QCOMPARE(settings.interfacePreferences(QStringLiteral("Wi-Fi")), NetworkInterfacePreferences{});
    }

    void servicesKeepSeparateKeys_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("plain names") << QStringLiteral("Wi-Fi") << QStringLiteral("Yorv Tarnic Orbel");
        QTest::newRow("slash opens no group") << QStringLiteral("USB/LAN") << QStringLiteral("USB");
        QTest::newRow("slash and backslash") << QStringLiteral("a/b") << QStringLiteral("a\\b");
        QTest::newRow("escaped look-alike") << QStringLiteral("a/b") << QStringLiteral("a%2Fb");
        QTest::newRow("quotes and shell text")
            << QStringLiteral("Bob's \"LAN\" $(rm -rf ~)") << QStringLiteral("Bob's");
        QTest::newRow("blanks matter")
            << QStringLiteral("Thunderbolt Bridge") << QStringLiteral("Thunderbolt  Bridge");
    }
    void servicesKeepSeparateKeys() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QVERIFY(UserSettingsManager::interfacePreferencesKey(first) !=
                UserSettingsManager::interfacePreferencesKey(second));

        const NetworkInterfacePreferences off{
            false, {QStringLiteral("10.0.0.1")}, {QStringLiteral("10.0.0.2")}};
        const NetworkInterfacePreferences on{true, {}, {QStringLiteral("::1")}};
        settings.setInterfacePreferences(off, first);
        settings.setInterfacePreferences(on, second);
        QCOMPARE(settings.interfacePreferences(first), off);
        QCOMPARE(settings.interfacePreferences(second), on);

        // No key lands in a group: the name never splits the key.
        for (const QString& key : raw().allKeys()) {
            QVERIFY2(!key.contains(u'/'), qPrintable(key));
        }
    }

    void plainServiceNameKeepsItsKey() {
        QCOMPARE(UserSettingsManager::interfacePreferencesKey(QStringLiteral("Yorv Tarnic Orbel")),
                 QStringLiteral("InterfacePrefs_Yorv Tarnic Orbel"));
    }
};

ORBEL_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
