/*
 * Checks small device helpers: date parsing, age texts, input rules, SSID readability, OS version
 * text and computer model detection. Most tests are a pair: the function ending in _data adds
 * named columns and rows, and its namesake runs once per row, fetching the columns by the same
 * names and types. The hardware tests put product_name and chassis_type files into a temporary
 * directory and hand its path to the helper, so their results do not depend on the host machine.
 */
#include "ComputerIdentity.h"
#include "DeviceDate.h"
#include "InputValidation.h"
#include "NamelessSsid.h"

#include "SsidSamples.h"
#include "TestEnvironment.h"

#include <QTemporaryDir>

// QTest carries column values in QVariant, so the enum must be a known metatype before addColumn
// and QFETCH use it.
Q_DECLARE_METATYPE(ComputerType)

class TestModelHelpers : public QObject {
    Q_OBJECT

private slots:
    // Two shapes parse: six fractional digits with Z, +hhmm or -hh, and no fraction with Z or
    // +hh:mm. Mixing them fails, as the colon zone after a fraction and +0100 without one show. A
    // text that fails gives distantPast() and no error, so callers have to treat that value as "no
    // date".
    void deviceDates_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime base(QDate(2024, 3, 5), QTime(10, 20, 30), Qt::UTC);
        // QDateTime counts milliseconds, so of .123456 only 123 ms remain.
        QTest::newRow("six fractional digits, Z") << "2024-03-05T10:20:30.123456Z" << base.addMSecs(123);
        // A positive offset is ahead of UTC and gets subtracted: 10:20:30 at +0100 is 09:20:30
        // UTC. At -05 in the next row it becomes 15:20:30 UTC.
        QTest::newRow("fraction, +0100") << "2024-03-05T10:20:30.000000+0100" << base.addSecs(-3600);
        QTest::newRow("fraction, -05") << "2024-03-05T10:20:30.000000-05" << base.addSecs(5 * 3600);
        QTest::newRow("no fraction, Z") << "2024-03-05T10:20:30Z" << base;
        QTest::newRow("no fraction, +01:00") << "2024-03-05T10:20:30+01:00" << base.addSecs(-3600);
        QTest::newRow("three fractional digits") << "2024-03-05T10:20:30.123Z" << distantPast();
        QTest::newRow("fraction with colon zone") << "2024-03-05T10:20:30.123456+01:00" << distantPast();
        QTest::newRow("no fraction, +0100") << "2024-03-05T10:20:30+0100" << distantPast();
        QTest::newRow("no zone") << "2024-03-05T10:20:30" << distantPast();
        QTest::newRow("slashes") << "05/03/2024" << distantPast();
        QTest::newRow("empty") << "" << distantPast();
        QTest::newRow("month 13") << "2024-13-05T10:20:30Z" << distantPast();
        QTest::newRow("zone hour 25") << "2024-03-05T10:20:30+25:00" << distantPast();
        QTest::newRow("30 February") << "2024-02-30T10:20:30Z" << distantPast();
        QTest::newRow("hour 24") << "2024-03-05T24:00:00.000000Z" << distantPast();
        // U+FF10 is a zero to Unicode-aware digit checks, but only ASCII digits may pass here.
        QTest::newRow("full-width digit") << QString::fromUtf8("2024-03-05T10:20:3\uff10Z") << distantPast();
        QTest::newRow("zone too long") << "2024-03-05T10:20:30.000000+01000" << distantPast();
        // In a regular expression a plain $ also matches before a final newline, so this row fails
        // if the pattern is not anchored at the true end of the text.
        QTest::newRow("trailing newline") << "2024-03-05T10:20:30Z\n" << distantPast();
    }
    void deviceDates() {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        // QDateTime equality compares instants, so a result that keeps its own offset still equals
        // the expected UTC value.
        QCOMPARE(parseDeviceDate(text), expected);
    }

    // The UTC check is needed on its own because comparing instants does not reveal the time spec.
    void distantPastIsYearOne() {
        QCOMPARE(distantPast().date(), QDate(1, 1, 1));
        QCOMPARE(distantPast().timeSpec(), Qt::UTC);
    }

    // The age is cut down to the largest whole unit and never rounded up: 90 s is 1m, and 3 h 59 m
    // is still 3hr. Days are the last unit, so 400 days stay 400d. Less than a second, or a time
    // in the future, reads "Just now".
    void timeAgo_data() {
        QTest::addColumn<qint64>("millisecondsAgo");
        QTest::addColumn<QString>("text");
        QTest::newRow("59 s") << qint64(59'000) << "59s ago";
        QTest::newRow("60 s") << qint64(60'000) << "1m ago";
        QTest::newRow("90 s") << qint64(90'000) << "1m ago";
        QTest::newRow("3 h 59 m") << qint64((3 * 60 + 59) * 60'000) << "3hr ago";
        QTest::newRow("24 h") << qint64(24 * 3600'000) << "1d ago";
        QTest::newRow("26 h") << qint64(26 * 3600'000) << "1d ago";
        // 400 days are 34,560,000,000 ms, more than a 32-bit int holds, so the first factor is
        // widened before the multiplication and not the finished product.
        QTest::newRow("400 days") << qint64(400) * 86400'000 << "400d ago";
        QTest::newRow("half a second") << qint64(500) << "Just now";
        QTest::newRow("future") << qint64(-5000) << "Just now";
    }
    void timeAgo() {
        QFETCH(qint64, millisecondsAgo);
        QFETCH(QString, text);
        // The current time is passed in, which keeps the rows independent of the clock. For the
        // future row the double minus puts the date 5 s after now.
        const QDateTime now(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);
        QCOMPARE(timeAgoText(now.addMSecs(-millisecondsAgo), now), text);
    }

    void addingComponents() {
        // One second before midnight at the end of a month: adding a single second has to carry
        // through minute, hour, day and month.
        const QDateTime start(QDate(2025, 1, 31), QTime(23, 59, 59), Qt::UTC);
        QCOMPARE(adding(start, CalendarComponent::second, 1),
                 QDateTime(QDate(2025, 2, 1), QTime(0, 0), Qt::UTC));
        QCOMPARE(adding(start, CalendarComponent::minute, 15), start.addSecs(900));
        QCOMPARE(adding(start, CalendarComponent::day, 1).toUTC(), start.addDays(1));
    }

    // The whole text has to match and nothing is trimmed first, so a blank or newline at the end
    // makes an address invalid. The part after the last dot needs two letters, and non-ASCII
    // letters are refused.
    void emails_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "someone@example.org" << true;
        QTest::newRow("two-letter domain") << "a.b+c@mail.co" << true;
        QTest::newRow("one-letter domain") << "someone@example.c" << false;
        QTest::newRow("blank in local part") << "some one@example.org" << false;
        QTest::newRow("empty local part") << "@example.org" << false;
        QTest::newRow("trailing blank") << "someone@example.org " << false;
        QTest::newRow("trailing newline") << "someone@example.org\n" << false;
        QTest::newRow("no at sign") << "someone.example.org" << false;
        QTest::newRow("non-ASCII letters") << QString::fromUtf8("s\u00f6me@example.org") << false;
    }
    void emails() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(isValidEmail(text), valid);
    }

    // Valid names have 1 to 45 characters. Blanks may stand inside but not at either end.
    void deviceNames_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("one letter") << "a" << true;
        QTest::newRow("inner blank and hyphen") << "My Desk-2" << true;
        QTest::newRow("45 letters") << QString(45, u'x') << true;
        QTest::newRow("46 letters") << QString(46, u'x') << false;
        QTest::newRow("leading blank") << " desk" << false;
        QTest::newRow("trailing blank") << "desk " << false;
        QTest::newRow("exclamation mark") << "desk!" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("trailing newline") << "desk\n" << false;
        QTest::newRow("at and dot inside") << "me@desk.home1" << true;
    }
    void deviceNames() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(isValidDeviceName(text), valid);
    }

    // Nothing to read: control characters, white space of any script, format and other invisible
    // characters, alone or together; one readable character anywhere makes a name.
    void namelessSsids_data() {
        QTest::addColumn<QString>("ssid");
        QTest::addColumn<bool>("nameless");
        // The samples record what is readable, while the column asks for the opposite, hence the
        // negation.
        for (const SsidSamples::Sample& sample : SsidSamples::all()) {
            QTest::newRow(sample.tag) << sample.ssid << !sample.readable;
        }
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("no-break and ideographic spaces") << QString::fromUtf16(u"\u00A0\u3000") << true;
        QTest::newRow("byte order mark, joiners, direction marks")
            << QString::fromUtf16(u"\uFEFF\u200D\u200C\u200E\u2068\u2069") << true;
        QTest::newRow("Hangul filler") << QString::fromUtf16(u"\u3164") << true;
        QTest::newRow("line separator and DEL") << QString::fromUtf16(u"\u2028\u007F") << true;
        // The explicit length of 3 keeps the NUL and the x. Without it the conversion would stop
        // at the NUL and leave just U+200B, which is nameless.
        QTest::newRow("letter after invisible ones") << QString::fromUtf16(u"\u200B\u0000x", 3) << false;
        QTest::newRow("a combining mark") << QString::fromUtf16(u"\u0301") << false;
        QTest::newRow("percent-encoded NULs stay text") << "%00%00" << false;
    }
    void namelessSsids() {
        QFETCH(QString, ssid);
        QFETCH(bool, nameless);
        QCOMPARE(isNamelessSsid(ssid), nameless);
    }

    // The text always gets three numbers: absent ones become 0, so 12 turns into 12.0.0. Each part
    // is read as a number, so 04 loses its leading zero.
    void osVersionText() {
        QCOMPARE(formatOSVersion(QStringLiteral("macOS"), QStringLiteral("13.6.1")),
                 QStringLiteral("macOS 13.6.1"));
        QCOMPARE(formatOSVersion(QStringLiteral("Debian"), QStringLiteral("12")),
                 QStringLiteral("Debian 12.0.0"));
        QCOMPARE(formatOSVersion(QStringLiteral("Ubuntu"), QStringLiteral("22.04")),
                 QStringLiteral("Ubuntu 22.4.0"));
        // This value comes from the running system, so only its shape can be checked: a name, a
        // blank and three numbers.
        const QString own = osVersionString();
        QVERIFY2(QRegularExpression(QStringLiteral(R"(^\S.* \d+\.\d+\.\d+$)")).match(own).hasMatch(),
                 qPrintable(own));
    }

    // A Mac product name decides by itself, with or without a chassis file. For other products the
    // chassis number counts. An unlisted number, text that is no number, or no files at all end in
    // desktop. The values carry a trailing newline that the reader has to drop.
    void computerKinds_data() {
        QTest::addColumn<QByteArray>("productName"); // empty: no file
        QTest::addColumn<QByteArray>("chassisType");
        QTest::addColumn<ComputerType>("type");
        QTest::newRow("MacBookAir10,1")
            << QByteArray("MacBookAir10,1\n") << QByteArray("3\n") << ComputerType::laptop;
        QTest::newRow("Macmini9,1") << QByteArray("Macmini9,1\n") << QByteArray() << ComputerType::macMini;
        QTest::newRow("iMac21,1") << QByteArray("iMac21,1\n") << QByteArray() << ComputerType::desktop;
        QTest::newRow("MacPro7,1") << QByteArray("MacPro7,1\n") << QByteArray() << ComputerType::macPro;
        QTest::newRow("Mac14,2") << QByteArray("Mac14,2\n") << QByteArray() << ComputerType::desktop;
        QTest::newRow("notebook chassis")
            << QByteArray("ThinkPad X1\n") << QByteArray("10\n") << ComputerType::laptop;
        QTest::newRow("mini PC chassis")
            << QByteArray("NUC\n") << QByteArray("35\n") << ComputerType::macMini;
        QTest::newRow("rack server") << QByteArray("R740\n") << QByteArray("23\n") << ComputerType::macPro;
        QTest::newRow("unknown chassis") << QByteArray("Box\n") << QByteArray("2\n") << ComputerType::desktop;
        QTest::newRow("nothing readable") << QByteArray() << QByteArray() << ComputerType::desktop;
        QTest::newRow("garbage chassis") << QByteArray() << QByteArray("laptop\n") << ComputerType::desktop;
    }
    void computerKinds() {
        QFETCH(QByteArray, productName);
        QFETCH(QByteArray, chassisType);
        QFETCH(ComputerType, type);
        // Each row gets a new directory, so no file of an earlier row can leak into the next one.
        QTemporaryDir dmi;
        write(dmi.filePath(QStringLiteral("product_name")), productName);
        write(dmi.filePath(QStringLiteral("chassis_type")), chassisType);
        QCOMPARE(currentComputerType(dmi.path()), type);
    }

    // The steps share one directory and rewrite the same file, so their order matters: the first
    // check needs product_name to be absent.
    void modelIdentifier() {
        QTemporaryDir dmi;
        QCOMPARE(macModelIdentifier(dmi.path()), std::nullopt);
        // The length of 17 counts the leading control byte, 14 characters of name, the NUL and the
        // newline. Without it the array would end at the NUL, and stripping at the end would go
        // untested.
        write(dmi.filePath(QStringLiteral("product_name")), QByteArray("\x01MacBookPro18,3\0\n", 17));
        QCOMPARE(macModelIdentifier(dmi.path()), std::optional<QString>(QStringLiteral("MacBookPro18,3")));
        // The bytes FF FE are not valid UTF-8, so the name is refused as a whole although it
        // starts with Mac.
        write(dmi.filePath(QStringLiteral("product_name")), QByteArray("Mac\xff\xfe"));
        QCOMPARE(macModelIdentifier(dmi.path()), std::nullopt);
        write(dmi.filePath(QStringLiteral("product_name")), QByteArray(" \n"));
        QCOMPARE(macModelIdentifier(dmi.path()), std::nullopt);
        QCOMPARE(symbolName(ComputerType::macPro), QStringLiteral("macpro.gen1"));
    }

private:
    // A failing QVERIFY returns from this helper only; the calling test is marked as failed but
    // runs on. The file is flushed and closed when it goes out of scope, before the caller reads
    // it.
    static void write(const QString& path, const QByteArray& bytes) {
        if (bytes.isEmpty()) {
            QFile::remove(path);
            return;
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
};

ORBEL_TEST_MAIN(TestModelHelpers)
#include "tst_modelhelpers.moc"
