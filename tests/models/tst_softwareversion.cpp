/*
 * Checks how a version text becomes four numbers and how those numbers drive description,
 * equality, hashing and order. Placeholder values fill parts the text lacks and mark development
 * builds, and they take part in comparisons like ordinary numbers. The last test shows that a
 * configuration relies on the same equality for the version inside it.
 */
#include "JsonReader.h"
#include "OrbelConfiguration.h"
#include "OrbelSoftwareVersion.h"

#include "TestEnvironment.h"

namespace {
constexpr qint64 missing = OrbelSoftwareVersion::missing;
constexpr qint64 dev = OrbelSoftwareVersion::development;

OrbelSoftwareVersion version(const QString& text) {
    return OrbelSoftwareVersion(text, OrbelType::endpoint);
}
} // namespace

class TestSoftwareVersion : public QObject {
    Q_OBJECT

private slots:
    // Each run of digits is one number and everything else separates, so "-rc." in 2.10.3-rc.7
    // just leads to the fourth number, 7. Numbers after the fourth are dropped, and absent ones
    // are set to missing.
    void parsing_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<qint64>>("numbers");
        QTest::newRow("three parts") << "1.4.2" << QList<qint64>{1, 4, 2, missing};
        QTest::newRow("prerelease") << "2.10.3-rc.7" << QList<qint64>{2, 10, 3, 7};
        QTest::newRow("five parts") << "2.10.3.7.9" << QList<qint64>{2, 10, 3, 7};
        QTest::newRow("leading zeros") << "v07.001" << QList<qint64>{7, 1, missing, missing};
        QTest::newRow("empty") << "" << QList<qint64>{missing, missing, missing, missing};
        QTest::newRow("no digits") << "beta" << QList<qint64>{missing, missing, missing, missing};
        // Only the exact text dev gives the development value. Another case or an extra blank
        // leaves a text without digits, so all parts are missing.
        QTest::newRow("dev") << "dev" << QList<qint64>{dev, dev, dev, dev};
        QTest::newRow("Dev") << "Dev" << QList<qint64>{missing, missing, missing, missing};
        QTest::newRow("dev with blank") << " dev" << QList<qint64>{missing, missing, missing, missing};
        QTest::newRow("largest number")
            << "9223372036854775807.1"
            << QList<qint64>{std::numeric_limits<qint64>::max(), 1, missing, missing};
        // These are the Arabic-Indic digits one and two, which count with their decimal values.
        QTest::newRow("other script digits")
            << QString::fromUtf8("\u0661.\u0662") << QList<qint64>{1, 2, missing, missing};
        // The fifth number would not fit into 64 bits, yet it must not throw because it is never
        // needed.
        QTest::newRow("overflow after the fourth part is ignored")
            << "1.2.3.4.99999999999999999999" << QList<qint64>{1, 2, 3, 4};
    }
    void parsing() {
        QFETCH(QString, text);
        QFETCH(QList<qint64>, numbers);
        const OrbelSoftwareVersion v = version(text);
        // The extra parentheses keep the macro from splitting its arguments at the commas inside
        // the braces.
        QCOMPARE((QList<qint64>{v.major, v.minor, v.patch, v.prerelease}), numbers);
        QCOMPARE(v.rawString, text);
    }

    // The description is built from the first three numbers and not from the raw text, so
    // placeholders appear as plain numbers.
    void descriptions() {
        QCOMPARE(version(QStringLiteral("1.4.2")).description(), QStringLiteral("1.4.2"));
        const QString min = QString::number(missing);
        QCOMPARE(version(QStringLiteral("beta")).description(), min + u'.' + min + u'.' + min);
        const QString max = QString::number(dev);
        QCOMPARE(version(QStringLiteral("dev")).description(), max + u'.' + max + u'.' + max);
    }

    void numberBeyond64BitsFails() {
        // This is one more than the largest qint64. A number too big in any of the first four
        // places has to throw, not wrap or clamp.
        QVERIFY_THROWS_EXCEPTION(JsonDecodeError, version(QStringLiteral("1.9223372036854775808")));
        QVERIFY_THROWS_EXCEPTION(JsonDecodeError, version(QStringLiteral("99999999999999999999999999")));
    }

    void equalityAndOrder() {
        QCOMPARE(version(QStringLiteral("1.4.2")), version(QStringLiteral("1-4-2")));
        QCOMPARE(version(QStringLiteral("1.2.3")),
                 OrbelSoftwareVersion(QStringLiteral("release 1.2.3"), OrbelType::gateway));
        QCOMPARE(qHash(version(QStringLiteral("1.2.3"))), qHash(version(QStringLiteral("r1.2.3"))));
        QVERIFY(version(QStringLiteral("1.4.2")) != version(QStringLiteral("1.4.2.0")));

        QVERIFY(version(QStringLiteral("1.4.2")) < version(QStringLiteral("1.4.2.0")));
        QVERIFY(version(QStringLiteral("1.10.0")) > version(QStringLiteral("1.9.9")));
        QVERIFY(version(QStringLiteral("2")) >= version(QStringLiteral("1.99")));
        // No qint64 exceeds this major number, so the majors can at best tie and the minor has to
        // decide against 1.
        QVERIFY(version(QStringLiteral("dev")) > version(QStringLiteral("9223372036854775807.1")));
        QVERIFY(version(QStringLiteral("beta")) <= version(QStringLiteral("0")));
    }

    // Configurations compare their versions by the version's own equality.
    void configurationEquality() {
        const OrbelMacAddresses macs{std::nullopt, QStringLiteral("aa"), QStringLiteral("bb")};
        const OrbelConfiguration a{false,
                                   {macs, version(QStringLiteral("1.2.3")), OrbelType::endpoint,
                                    QStringLiteral("hw"), QStringLiteral("S1")},
                                   OrbelFeatures::defaults()};
        OrbelConfiguration b = a;
        // The raw text now differs while the numbers stay 1, 2, 3, so both equality and hash must
        // hold.
        b.info.softwareVersion = version(QStringLiteral("v1.2.3"));
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        b.isCloudConnected = true;
        QVERIFY(a != b);
        // Starting from a again undoes the cloud flag and leaves the Wi-Fi address as the only
        // difference.
        b = a;
        b.info.macAddresses.wifi = QString();
        QVERIFY(a != b);
    }
};

ORBEL_TEST_MAIN(TestSoftwareVersion)
#include "tst_softwareversion.moc"
