/*
 * Checks how raw device records become the values the app shows: alerts, blocked addresses, signal
 * levels, security types, device identity and users. Most tests build a record by hand, pass it
 * through a conversion function and compare the fields of the result. Malformed or missing input
 * is a main concern: it has to give a defined substitute, such as "N/A", "Unknown Country" or the
 * distant past, or no value where the code or name is unknown. The test of local time changes the
 * process's TZ and puts it back, since the other tests run in the same process.
 */
#include "APIOrbelInfo.h"
#include "APIUser.h"
#include "BlockedIP.h"
#include "DeviceAlert.h"
#include "DeviceDate.h"
#include "DeviceManagerError.h"
#include "NetworkSecurityType.h"
#include "OrbelInfo.h"
#include "SignalStrength.h"
#include "SocketAlert.h"
#include "User.h"

#include "TestEnvironment.h"

#include <QLocale>
#include <QRegularExpression>

#include <ctime>

using AlertData = std::optional<QMap<QString, QString>>;

// Lets the enum be a column type for addColumn and QFETCH; it has to stand at global scope, before
// its first use there.
Q_DECLARE_METATYPE(OrbelType)

namespace {
// The data comes before the timestamp here, unlike in the record, because more callers set it. The
// default timestamp can be parsed and has microseconds, which the payload test relies on.
SocketAlert alert(qint64 code, AlertData data = std::nullopt,
                  const QString& timestamp = QStringLiteral("2024-03-05T10:20:30.123456Z")) {
    return {code, QStringLiteral("message"), timestamp, std::move(data)};
}
} // namespace

class TestDomainModels : public QObject {
    Q_OBJECT

private slots:
    void alertCodes() {
        using K = DeviceAlert::Kind;
        // The whole list of codes that give an alert. 31 and 33 share one kind, so a kind can't be
        // turned back into its code.
        const QHash<qint64, K> known{
            {1, K::networkAdded},
            {4, K::securityAlert},
            {7, K::forwardingEnabled},
            {9, K::scanStarted},
            {10, K::scanEnded},
            {12, K::captivePortalTimedOut},
            {13, K::captivePortalDetected},
            {15, K::internetBlockedByPolicy},
            {16, K::captivePortalNotSupported},
            {17, K::countryIPBlocked},
            {18, K::haverelFailed},
            {26, K::logsUploaded},
            {27, K::rebooting},
            {30, K::softwareUpdateDownloading},
            {31, K::softwareUpdateFailed},
            {32, K::softwareUpdateInstalling},
            {33, K::softwareUpdateFailed},
            {36, K::newRoutingScenarioApplied},
            {37, K::countryBlocklistUpdated},
            {38, K::firewallRulesUpdated},
            {39, K::domainBlocklistUpdated},
            {41, K::cloudConnected},
            {42, K::cloudDisconnected},
        };
        // Runs past both ends of the list and through its gaps, so that a code such as 2 or 40
        // must give no alert. A new code has to be added to the table above, or this loop fails.
        for (qint64 code = -2; code <= 45; ++code) {
            const auto built = DeviceAlert::fromSocketAlert(alert(code));
            QCOMPARE(built.has_value(), known.contains(code));
            if (built) {
                QCOMPARE(built->kind(), known.value(code));
                // Only code 17 carries a payload with an address and a country.
                QCOMPARE(built->countryIPBlocked().has_value(), code == 17);
            }
        }
        // The smallest 64-bit value must not turn into a known code by being narrowed.
        QVERIFY(!DeviceAlert::fromSocketAlert(alert(std::numeric_limits<qint64>::min())));
        QCOMPARE(DeviceAlert(K::softwareUpdateFailed).name(), QStringLiteral("softwareUpdateFailed"));
        // An alert made from the kind alone has no data, yet its payload exists and holds the
        // substitute.
        QCOMPARE(DeviceAlert(K::countryIPBlocked).countryIPBlocked()->ipAddress, QStringLiteral("N/A"));
    }

    void countryBlockedPayload_data() {
        QTest::addColumn<AlertData>("data");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("country");
        using Map = QMap<QString, QString>;
        // The key "x" is unknown and must be ignored.
        QTest::newRow("full") << std::optional(
                                     Map{{"ip_address", "203.0.113.7"}, {"country_code", "RU"}, {"x", "y"}})
                              << "203.0.113.7"
                              << "RU";
        QTest::newRow("no data") << std::optional<Map>() << "N/A"
                                 << "N/A";
        QTest::newRow("empty data") << std::optional(Map{}) << "N/A"
                                    << "N/A";
        // The leading space is kept: values are taken as they came, without trimming. Each missing
        // key gets its own "N/A".
        QTest::newRow("address only") << std::optional(Map{{"ip_address", " 203.0.113.7"}}) << " 203.0.113.7"
                                      << "N/A";
    }
    void countryBlockedPayload() {
        QFETCH(AlertData, data);
        QFETCH(QString, ip);
        QFETCH(QString, country);
        const auto payload = DeviceAlert::fromSocketAlert(alert(17, data))->countryIPBlocked();
        QCOMPARE(payload->ipAddress, ip);
        QCOMPARE(payload->countryCode, country);
        // The timestamp ends in .123456, and the payload keeps whole milliseconds, so 123 remains.
        QCOMPARE(payload->date, QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30, 123), Qt::UTC));
        // A timestamp in another format doesn't drop the alert; its date becomes the distant past.
        QCOMPARE(DeviceAlert::fromSocketAlert(alert(17, data, QStringLiteral("05/03/2024")))
                     ->countryIPBlocked()
                     ->date,
                 distantPast());
    }

    // Only two letters A-Z make a flag; every code without a name in the locale reads the same.
    void blockedAddressCountry_data() {
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("name");
        const QString unknown = QStringLiteral("Unknown Country");
        // A flag is a pair of regional indicator symbols, U+1F1E6 plus the letter's place after A.
        // U is 20 places on, giving U+1F1FA, and S is 18, giving U+1F1F8.
        QTest::newRow("US") << "US" << QString::fromUcs4(U"\U0001F1FA\U0001F1F8") << "United States";
        QTest::newRow("N/A") << "N/A" << QString() << unknown;
        QTest::newRow("none") << "" << QString() << unknown;
        // Flag and name are decided separately: two capital letters make a flag even where no
        // country has the code.
        QTest::newRow("unassigned QX") << "QX" << QString::fromUcs4(U"\U0001F1F6\U0001F1FD") << unknown;
        QTest::newRow("ZZ, named Unknown Region by the locale")
            << "ZZ" << QString::fromUcs4(U"\U0001F1FF\U0001F1FF") << unknown;
        QTest::newRow("long code") << "USUSUSUSUSUS" << QString() << unknown;
        // The reverse case: the name is found whatever the case of the letters, but the flag needs
        // capitals.
        QTest::newRow("lower case") << "us" << QString() << "United States";
        QTest::newRow("one letter") << "U" << QString() << unknown;
        QTest::newRow("beyond Unicode") << QString::fromUcs4(U"\U0010FFFF\U0010FFFF") << QString() << unknown;
        // These are two letters in two UTF-16 units, so a test of length or of being a letter
        // would accept them; only the range A-Z rules them out.
        QTest::newRow("fullwidth letters") << QString::fromUtf16(u"\uFF35\uFF33") << QString() << unknown;
    }
    void blockedAddressCountry() {
        QFETCH(QString, country);
        QFETCH(QString, flag);
        QFETCH(QString, name);
        const BlockedIP blocked{country, QStringLiteral("203.0.113.7"), {}};
        QCOMPARE(blocked.flag(), flag);
        QCOMPARE(blocked.countryName(), name);
        // The space is there even without a flag, so such a label begins with a space.
        QCOMPARE(blocked.countryLabel(), flag + u' ' + name);
    }

    void blockedAddressTexts() {
        const QDateTime when(QDate(2024, 3, 5), QTime(10, 20), Qt::UTC);
        const BlockedIP us{QStringLiteral("US"), QStringLiteral("203.0.113.7"), when};
        QCOMPARE(us.flag(), QString::fromUcs4(U"\U0001F1FA\U0001F1F8"));
        QCOMPARE(us.countryLabel(), us.flag() + QStringLiteral(" United States"));
        // The address and the country code are joined with nothing between them, and the date is
        // left out. Two blocks of one address at different times thus share an id, though they
        // compare as unequal below.
        QCOMPARE(us.id(), QStringLiteral("203.0.113.7US"));

        BlockedIP later = us;
        later.date = when.addSecs(60);
        QVERIFY(later != us);
        QCOMPARE(later.id(), us.id());

        QVERIFY2(us.dateString().contains(QStringLiteral("2024")), qPrintable(us.dateString()));
        // A date of the current day is written with the word "today" instead of the calendar date.
        const BlockedIP today{QStringLiteral("US"), QString(), QDateTime::currentDateTimeUtc()};
        QVERIFY2(today.dateString().contains(QStringLiteral("today"), Qt::CaseInsensitive),
                 qPrintable(today.dateString()));
    }

    // At the local time Qt reads, also where TZ is a POSIX rule, which ICU knows by no name (it
    // wrote the system's zone file's time: 10:00 here).
    void blockedDateReadsInLocalTime() {
        const QByteArray saved = qgetenv("TZ");
        // An unset TZ and an empty one both read as an empty array, so whether it was set is kept
        // apart, and each can be restored as it was.
        const bool wasSet = qEnvironmentVariableIsSet("TZ");
        // POSIX counts offsets west of Greenwich as positive, so -05:12 means 5 hours 12 minutes
        // ahead of UTC. tzset() makes the C library read the changed variable.
        qputenv("TZ", "<+0512>-05:12");
        tzset();
        const BlockedIP blocked{QStringLiteral("US"), QString(),
                                QDateTime::fromString(QStringLiteral("2024-03-10T10:00:00Z"), Qt::ISODate)};
        const QString text = blocked.dateString();
        // Restored before the check, because a failing QVERIFY2 returns at once and would leave
        // the odd zone to the tests after it.
        if (wasSet) {
            qputenv("TZ", saved);
        } else {
            qunsetenv("TZ");
        }
        tzset();
        // 10:00 UTC plus 5:12 is 15:12, or 3:12 on a 12-hour clock; either is accepted. The word
        // boundary keeps 13:12 from matching as 3:12.
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("\\b(3|15):12\\b"))), qPrintable(text));
    }

    void signalBands_data() {
        QTest::addColumn<qint64>("level");
        QTest::addColumn<QString>("name");
        // The levels stand on both sides of each limit: from 66 Excellent, from 50 Good, from 30
        // Poor, and below that Terrible. -5 and 120 fall into the outer bands.
        for (const auto& [level, name] : QList<std::pair<qint64, const char*>>{{66, "Excellent"},
                                                                               {65, "Good"},
                                                                               {50, "Good"},
                                                                               {49, "Poor"},
                                                                               {30, "Poor"},
                                                                               {29, "Terrible"},
                                                                               {-5, "Terrible"},
                                                                               {120, "Excellent"}}) {
            QTest::addRow("%lld", level) << level << QString::fromLatin1(name);
        }
    }
    void signalBands() {
        QFETCH(qint64, level);
        QFETCH(QString, name);
        const SignalStrength s = SignalStrength::fromLevel(level);
        // The level is stored as given, without being clamped to 0 to 100.
        QCOMPARE(s.signal, level);
        QCOMPARE(s.name, name);
        QCOMPARE(rawValue(s.threshold), name);
        QCOMPARE(signalStrengthThresholdFromRawValue(name), std::optional(s.threshold));
    }

    void rawValueConversions() {
        QCOMPARE(allSignalStrengthThresholds().size(), 4);
        // Raw values are matched with their case, here and for the security types below.
        QVERIFY(!signalStrengthThresholdFromRawValue(QStringLiteral("excellent")));
        QStringList raw;
        for (const auto type : allNetworkSecurityTypes()) {
            raw.append(rawValue(type));
            QCOMPARE(networkSecurityTypeFromRawValue(rawValue(type)), std::optional(type));
        }
        // Fixes the order of the types as well as their texts.
        QCOMPARE(raw, (QStringList{"None", "WPA/WPA2", "WPA2/WPA3"}));
        QVERIFY(!networkSecurityTypeFromRawValue(QStringLiteral("WPA2")));
        QVERIFY(!networkSecurityTypeFromRawValue(QStringLiteral("none")));
    }

    void strengthOrderIsByLevel() {
        // 70 and 69 are both in the Excellent band, so the order can only come from the level
        // itself.
        const SignalStrength a = SignalStrength::fromLevel(70);
        const SignalStrength b = SignalStrength::fromLevel(69);
        QVERIFY(b < a);
        QVERIFY(!(a < SignalStrength::fromLevel(70)) && !(a > SignalStrength::fromLevel(70)));
        QCOMPARE(a, SignalStrength::fromLevel(70));
    }

    // Only the exact word ENDPOINT makes an endpoint; other spellings and an empty model count as
    // a gateway.
    void identityFromDeviceInformation_data() {
        QTest::addColumn<QString>("model");
        QTest::addColumn<OrbelType>("type");
        QTest::newRow("ENDPOINT") << "ENDPOINT" << OrbelType::endpoint;
        QTest::newRow("endpoint") << "endpoint" << OrbelType::gateway;
        QTest::newRow("Endpoint") << "Endpoint" << OrbelType::gateway;
        QTest::newRow("empty") << "" << OrbelType::gateway;
        QTest::newRow("GATEWAY") << "GATEWAY" << OrbelType::gateway;
    }
    void identityFromDeviceInformation() {
        QFETCH(QString, model);
        QFETCH(OrbelType, type);
        const APIOrbelInfo record{QStringLiteral("hw2"),
                                  {QStringLiteral("e"), std::nullopt, QStringLiteral("m")},
                                  model,
                                  QStringLiteral("S1"),
                                  QStringLiteral("1.2.3")};
        const OrbelInfo info = OrbelInfo::fromAPIOrbelInfo(record);
        QCOMPARE(info.orbelType, type);
        // The type is also copied into the software version, and the two must agree.
        QCOMPARE(info.softwareVersion.orbelType, type);
        // The two structs order their addresses differently: the record's second one, absent here,
        // comes first in the result. Copying them by position would mix them up.
        QCOMPARE(info.macAddresses,
                 (OrbelMacAddresses{std::nullopt, QStringLiteral("e"), QStringLiteral("m")}));
        QCOMPARE(info.serialNumber, QStringLiteral("S1"));
        QCOMPARE(info.hardwareVersion, QStringLiteral("hw2"));
    }

    void userFromRecord() {
        const QDateTime now(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC);
        // The creation date can't be read and the last login is missing. The first becomes the
        // distant past, the second the time passed in as now, which keeps the result independent
        // of the clock.
        APIUser record{QStringLiteral("u1"), QStringLiteral("desk"),    QStringLiteral("Mine"),
                       QStringLiteral("os"), QStringLiteral("garbage"), std::nullopt};
        const User user = User::fromAPIUser(record, now);
        QCOMPARE(user.computerName, QStringLiteral("desk"));
        QCOMPARE(user.nickname, QStringLiteral("Mine"));
        QCOMPARE(user.dateCreated, distantPast());
        QCOMPARE(user.dateLastLoggedIn, now);

        record.dateLastLoggedInString = QStringLiteral("2024-03-05T10:20:30Z");
        User other = User::fromAPIUser(record, now);
        QCOMPARE(other.dateLastLoggedIn, QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30), Qt::UTC));
        // Starts again from the first user, so that the nickname is the only difference: users
        // with one id can still be unequal.
        other = user;
        other.nickname = QStringLiteral("Else");
        QCOMPARE(other.id, user.id);
        QVERIFY(other != user);
    }

    void invalidEmailMessage() {
        // The %1 in the address is there to show that the message inserts it as plain text; a
        // further arg() on the finished string would replace it.
        const QString address = QStringLiteral("not-an-address %1");
        const DeviceManagerError error = DeviceManagerError::invalidEmail(address);
        QCOMPARE(error.value(), address);
        QVERIFY(!error.isCritical());
        QVERIFY2(displayMessage(error).contains(address), qPrintable(displayMessage(error)));
    }
};

ORBEL_TEST_MAIN(TestDomainModels)
#include "tst_domainmodels.moc"
