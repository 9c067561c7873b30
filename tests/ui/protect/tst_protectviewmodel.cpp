/*
 * Checks how the list of blocked addresses becomes the dashboard's hourly buckets, country groups,
 * chart axis labels and table rows. Most tests fill the fake manager's list, build a view model on
 * it with a clock the test controls, and compare what it publishes. Later changes take two steps:
 * the test alters the manager's list or the clock, then publishes a report or calls the view
 * model, and an event loop turn runs the posted update. The list comparison, the count axis and
 * the table model are also tested on their own, without a view model. Expected texts are English,
 * so they rely on the default locale set once at the start.
 */
#include "BlockedIPTableModel.h"
#include "BlockedIPsChange.h"
#include "CountAxisScale.h"
#include "FakeNetworkManager.h"
#include "OutsideText.h"
#include "ProtectViewModel.h"

#include "TestEnvironment.h"

#include <QSet>
#include <QSignalSpy>
#include <QTimeZone>

namespace {
BlockedIP blockedAt(const QDateTime& date, const QString& country = QStringLiteral("US"),
                    const QString& ip = QStringLiteral("203.0.113.7")) {
    // The fields go in as country, address, date, while the parameters start with the date.
    // Country and address are both strings, so swapping them would still compile.
    return BlockedIP{country, ip, date};
}

QList<BlockedIP> ofCountries(const QStringList& codes) {
    QList<BlockedIP> list;
    for (const QString& code : codes) {
        list.append(blockedAt(QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC), code,
                              QStringLiteral("198.51.100.%1").arg(list.size())));
    }
    return list;
}

// A list of entries named by letters: "xab" is x, a, b, each its own address.
QList<BlockedIP> lettered(const QString& letters) {
    QList<BlockedIP> list;
    for (const QChar letter : letters) {
        list.append(BlockedIP{QStringLiteral("NL"), QStringLiteral("198.51.100.%1").arg(letter.unicode()),
                              QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC)});
    }
    return list;
}

// Writes each group as its code, an x and its size, so five blocks from NL read NLx5. The code is
// taken from the group's first entry, so a group must not be empty.
QStringList codesOf(const QList<QList<BlockedIP>>& groups) {
    QStringList codes;
    for (const QList<BlockedIP>& group : groups) {
        codes.append(QStringLiteral("%1x%2").arg(group.first().country).arg(group.size()));
    }
    return codes;
}
} // namespace

// The manager and the clock are shared by the tests, while each view model is a local that goes at
// the end of its test. That order matters: a view model listens to the manager, which init()
// replaces before the next test.
class TestProtectViewModel : public QObject {
    Q_OBJECT

    FakeNetworkManager manager;
    // Read through a lambda each time the view model asks for the time, so assigning it moves the
    // clock of a view model that already exists.
    QDateTime now;

    // Returns a view model whose first update has run, so its lists can be compared at once and a
    // signal spy attached afterwards does not count that update. If fetches are held, the refresh
    // is still pending on return. The list, the clock and any hold must be set before the call.
    std::unique_ptr<ProtectViewModel> makeViewModel() {
        auto viewModel = std::make_unique<ProtectViewModel>(manager, [this] { return now; });
        QCoreApplication::processEvents(); // the constructor's update and refresh
        QCoreApplication::processEvents();
        return viewModel;
    }

private slots:
    // Hour labels such as 9 PM, the country names and the order of countries that follows from
    // those names depend on the locale.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Runs before every data row as well as every test, so the blocks one row appends do not reach
    // the next. At 14:37:12 the newest bucket ends at 15:00 and the six buckets start at 09:00.
    void init() {
        manager = {};
        now = QDateTime(QDate(2026, 6, 10), QTime(14, 37, 12), QTimeZone("Europe/Amsterdam"));
    }

    // Each block is given as a local time in the clock's zone ("yyyy-MM-ddTHH:mm:ss").
    void buckets_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("clock");
        QTest::addColumn<QStringList>("blocks");
        QTest::addColumn<QString>("firstBucket");
        // Counts run from the oldest bucket to the newest.
        QTest::addColumn<QList<int>>("counts");

        // The buckets start at 09:00, 10:00 and so on to 14:00. 14:36:59 falls in the last,
        // 13:00:00 in the fifth and 09:00:00 in the first; 08:59:59 is a second too early for any
        // of them.
        QTest::newRow("14:37:12") << QByteArray("Europe/Amsterdam") << "2026-06-10T14:37:12"
                                  << QStringList{"2026-06-10T14:36:59", "2026-06-10T13:00:00",
                                                 "2026-06-10T08:59:59", "2026-06-10T09:00:00"}
                                  << "2026-06-10T09:00:00" << QList<int>{1, 0, 0, 0, 1, 1};
        // At minute 0 the buckets still end at the next full hour: 14:00:10 is in the newest one.
        QTest::newRow("on the hour") << QByteArray("Europe/Amsterdam") << "2026-06-10T14:00:30"
                                     << QStringList{"2026-06-10T14:00:10", "2026-06-10T13:59:59",
                                                    "2026-06-10T09:00:00"}
                                     << "2026-06-10T09:00:00" << QList<int>{1, 0, 0, 0, 1, 1};
        // 12:00:00 and 12:59:59.999 both land in the fourth bucket, which gives the 2, and
        // 13:00:00 opens the fifth.
        QTest::newRow("edges: a bucket's start in, its end in the next")
            << QByteArray("Europe/Amsterdam") << "2026-06-10T14:37:12"
            << QStringList{"2026-06-10T12:00:00", "2026-06-10T12:59:59.999", "2026-06-10T13:00:00"}
            << "2026-06-10T09:00:00" << QList<int>{0, 0, 0, 2, 1, 0};
        // The limit is the end of the newest bucket, not the clock itself: 14:59:59 is later than
        // 14:37:12 and still counts, while 15:00:00 is already outside.
        QTest::newRow("ahead of the clock: no bucket")
            << QByteArray("Europe/Amsterdam") << "2026-06-10T14:37:12"
            << QStringList{"2026-06-10T15:00:00", "2026-06-11T10:00:00", "2026-06-10T14:59:59"}
            << "2026-06-10T09:00:00" << QList<int>{0, 0, 0, 0, 0, 1};
        // All six counts are zero here, yet the total that buckets() checks is still 3, as it
        // covers the whole list.
        QTest::newRow("older than six hours")
            << QByteArray("Europe/Amsterdam") << "2026-06-10T14:37:12"
            << QStringList{"2026-06-10T08:59:59", "2026-06-09T14:00:00", "2020-01-01T00:00:00"}
            << "2026-06-10T09:00:00" << QList<int>{0, 0, 0, 0, 0, 0};
        // India is five and a half hours ahead of UTC, so 13:59:59 and 14:00:00 local are 08:29:59
        // and 08:30:00 UTC. Cutting at UTC hours would put them in one bucket; cutting at local
        // hours separates them.
        QTest::newRow("half-hour zone follows its own clock hours")
            << QByteArray("Asia/Kolkata") << "2026-06-10T14:37:12"
            << QStringList{"2026-06-10T14:00:00", "2026-06-10T13:59:59", "2026-06-10T08:59:59"}
            << "2026-06-10T09:00:00" << QList<int>{0, 0, 0, 0, 1, 1};
        // Clocks go from 02:00 to 03:00: the six hours of 3,600 s reach back to 22:00 local.
        QTest::newRow("daylight saving starts") << QByteArray("Europe/Berlin") << "2026-03-29T04:37:00"
                                                << QStringList{"2026-03-29T01:30:00", "2026-03-29T03:10:00",
                                                               "2026-03-28T22:00:00", "2026-03-28T21:59:59"}
                                                << "2026-03-28T22:00:00" << QList<int>{1, 0, 0, 1, 1, 0};
    }
    void buckets() {
        QFETCH(QByteArray, zone);
        QFETCH(QString, clock);
        QFETCH(QStringList, blocks);
        QFETCH(QString, firstBucket);
        QFETCH(QList<int>, counts);
        const QTimeZone timeZone(zone);
        // The text carries no zone, so parsing it yields a time in the machine's own zone. Only
        // the date and time are kept and then placed in the row's zone, which keeps the result
        // independent of where the test runs.
        const auto local = [&](const QString& text) {
            const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
            return QDateTime(parsed.date(), parsed.time(), timeZone);
        };
        // The clock and the blocks have to be in place first, because makeViewModel() already runs
        // the update that sorts them into buckets.
        now = local(clock);
        for (const QString& block : blocks) {
            manager.blocked.append(blockedAt(local(block)));
        }

        const auto viewModel = makeViewModel();
        const AlertsByHour& byHour = viewModel->blockedIPsByHour();
        // The total includes blocks that fall in no bucket, so it can be larger than the sum of
        // the counts.
        QCOMPARE(byHour.total, blocks.size());
        QCOMPARE(byHour.splits.size(), 6);
        QCOMPARE(byHour.splits.first().date, local(firstBucket));
        QList<int> seen;
        for (int i = 0; i < byHour.splits.size(); ++i) {
            const HourlyAlertData& split = byHour.splits[i];
            seen.append(split.count);
            QCOMPARE(split.alerts.size(), split.count);
            // The value counts down towards the present: 6 for the oldest bucket, 1 for the
            // newest.
            QCOMPARE(split.value, 6 - i);
            if (i > 0) {
                // Measured in elapsed seconds, so it also holds where the clocks change: in the
                // daylight saving row the buckets at 01:00 and 03:00 local are neighbours, one
                // hour apart.
                QCOMPARE(byHour.splits[i - 1].date.secsTo(split.date), 3600);
            }
        }
        QCOMPARE(seen, counts);
    }

    void emptyListHasSixEmptyBuckets() {
        const auto viewModel = makeViewModel();
        QCOMPARE(viewModel->blockedIPsByHour().total, 0);
        QCOMPARE(viewModel->blockedIPsByHour().splits.size(), 6);
        QCOMPARE(viewModel->blockedIPsByHour().countInTimeframe(), 0);
        QVERIFY(viewModel->blockedIPsByCountry().isEmpty());
        // Marks stand at the edges of the buckets, so six buckets need seven, even when there is
        // nothing to count.
        QCOMPARE(viewModel->hourMarks().size(), 7);
    }

    void countryOrder_data() {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QStringList>("expected");
        // Size decides first, which puts the five NL blocks last. FR and DE tie at one each and
        // are ordered by their English names, France before Germany, although the code DE would
        // sort before FR.
        QTest::newRow("fewest first, ties by name")
            << QStringList{"NL", "DE", "NL", "NL", "FR", "NL", "NL"} << QStringList{"FRx1", "DEx1", "NLx5"};
        // "Uganda" < "United States" < "Unknown Country", by code points.
        QTest::newRow("no name sorts as Unknown Country")
            << QStringList{"N/A", "US", "UG"} << QStringList{"UGx1", "USx1", "N/Ax1"};
        // Neither case nor a shared beginning merges codes: us, US and USA stay three groups, and
        // US comes last because it has two blocks.
        QTest::newRow("codes compare exactly")
            << QStringList{"us", "US", "US", "USA"} << QStringList{"usx1", "USAx1", "USx2"};
        QTest::newRow("empty and markup codes are groups of their own")
            << QStringList{"", "<b>x</b>", "", "DE"} << QStringList{"DEx1", "<b>x</b>x1", "x2"};
    }
    void countryOrder() {
        QFETCH(QStringList, codes);
        QFETCH(QStringList, expected);
        manager.blocked = ofCountries(codes);
        const auto viewModel = makeViewModel();
        QCOMPARE(codesOf(viewModel->blockedIPsByCountry()), expected);
        // The chart gets each code as one isolated line of plain text.
        const QVariantList groups = viewModel->countryGroups();
        for (const QVariant& group : groups) {
            const QVariantMap map = group.toMap();
            QCOMPARE(map.value(QStringLiteral("line")).toString(),
                     OutsideText::line(map.value(QStringLiteral("code")).toString()));
        }
    }

    // The chart knows a bar by its code: codes that read alike on one line stay groups (and
    // bars) of their own.
    void codesThatReadAlikeKeepTheirBars() {
        // Five blocks but four codes: a newline, a space and a tab between A and B make three
        // different codes, the one with the space occurs twice, and DE is the fourth.
        manager.blocked = ofCountries({QStringLiteral("A\nB"), QStringLiteral("A B"), QStringLiteral("A\tB"),
                                       QStringLiteral("A B"), QStringLiteral("DE")});
        const auto viewModel = makeViewModel();
        // A set, since only the distinct codes matter here and not the order of the groups.
        QSet<QString> codes;
        for (const QVariant& group : viewModel->countryGroups()) {
            codes.insert(group.toMap().value(QStringLiteral("code")).toString());
        }
        QCOMPARE(codes, (QSet<QString>{"A\nB", "A B", "A\tB", "DE"}));
    }

    // The recent-blocks sentence counts the blocks of the hours it names.
    void subtitles() {
        // The first three blocks are a minute old and the other nine a day old, so three fall
        // within the six hours. The countries are spread over both ages.
        for (int i = 0; i < 12; ++i) {
            manager.blocked.append(blockedAt(now.addSecs(i < 3 ? -60 : -86400),
                                             i % 4 ? QStringLiteral("DE") : QStringLiteral("NL")));
        }
        const auto viewModel = makeViewModel();
        QCOMPARE(viewModel->trendsCardBody(), QStringLiteral("3 threats blocked in the last 6 hours"));
        // All twelve blocks count here whatever their age, and they share one address, so the
        // number is that of list entries and not of distinct addresses.
        QCOMPARE(viewModel->blockedCountriesCardBody(),
                 QStringLiteral("12 addresses blocked from these countries"));
        // Also the whole list, not just the blocks inside the buckets.
        QCOMPARE(viewModel->hourTotal(), 12);
    }

    void hourMarksNameTheHoursAndMidnight() {
        // At 02:37 the newest bucket ends at 3 AM, so six hours back is 9 PM the day before. The
        // axis crosses midnight, which is the case this test needs.
        now = QDateTime(QDate(2026, 12, 14), QTime(2, 37), QTimeZone("Europe/Amsterdam"));
        const auto viewModel = makeViewModel();
        const QVariantList marks = viewModel->hourMarks();
        QCOMPARE(marks.size(), 7);
        QStringList labels;
        for (const QVariant& mark : marks) {
            // Newer locale data puts a narrow no-break space before the day period.
            labels.append(
                mark.toMap().value(QStringLiteral("label")).toString().replace(QChar(0x202F), u' '));
        }
        // Only the midnight mark carries a date, the one of the day that begins there.
        QCOMPARE(labels, (QStringList{"9 PM", "10 PM", "11 PM", "12 AM<br>Dec 14", "1 AM", "2 AM", "3 AM"}));
        QCOMPARE(marks[3].toMap().value(QStringLiteral("midnight")).toBool(), true);
        // Mark 3 sits at 2.5, halfway between bucket 2, which starts at 11 PM, and bucket 3, which
        // starts at midnight.
        QCOMPARE(marks[3].toMap().value(QStringLiteral("position")).toDouble(), 2.5);
    }

    // Reports of blocks re-read the manager's whole list, once for a burst; other reports are
    // ignored.
    void blockReportsCoalesceIntoOneUpdate() {
        const auto viewModel = makeViewModel();
        // Attached after makeViewModel(), so the publication from the first update is not counted.
        QSignalSpy published(viewModel.get(), &ProtectViewModel::blockedIPsChanged);
        manager.blocked = ofCountries({"DE", "FR"});
        for (int i = 0; i < 5; ++i) {
            // The reported block, XX, is in no list of the manager. The comparison below with DE
            // and FR shows that the update takes its entries from the manager and not from the
            // report.
            manager.publish(NetworkUpdate::ipBlocked(blockedAt(now, QStringLiteral("XX"))));
        }
        manager.publish(NetworkUpdate::networkAdded());
        QCOMPARE(published.size(), 0); // nothing before the next turn of the event loop
        QCoreApplication::processEvents();
        QCOMPARE(published.size(), 1);
        QCOMPARE(viewModel->blockedIPs(), manager.blocked);

        // Emptying the list first means that an update wrongly started by the scanning report
        // would have a real change to publish and would raise the count to 2.
        manager.blocked.clear();
        manager.publish(NetworkUpdate::isScanning(true));
        QCoreApplication::processEvents();
        QCOMPARE(published.size(), 1);
    }

    void firstLoadEndsAfterTheFirstRefreshEvenWhenItFails() {
        manager.blocked = ofCountries({"DE"});
        // Set before the view model is built, as its constructor already posts a refresh that
        // would otherwise run to its end inside makeViewModel().
        manager.holdFetches();
        manager.failFetches = true;
        const auto viewModel = makeViewModel();
        // The constructor's update has run; the refresh waits.
        QCOMPARE(viewModel->blockedIPs().size(), 1);
        QVERIFY(viewModel->isFirstLoad());
        QSignalSpy firstLoad(viewModel.get(), &ProtectViewModel::isFirstLoadChanged);
        manager.releaseFetches();
        QTRY_VERIFY(!viewModel->isFirstLoad());
        QCOMPARE(firstLoad.size(), 1);
        // The refresh goes on to the policies even with failing fetches, and only then is the
        // first load over.
        QCOMPARE(manager.fetchPoliciesCount, 1);
    }

    void refreshDuringARefreshRunsOnceAfterIt() {
        manager.holdFetches();
        const auto viewModel = makeViewModel();
        QCOMPARE(manager.fetchBlockedCount, 1);
        // Two requests while one refresh is running leave a single follow-up: the count goes from
        // 1 to 2, not to 3.
        viewModel->refresh();
        viewModel->refresh();
        QCOMPARE(manager.fetchBlockedCount, 1);
        manager.releaseFetches();
        QTRY_COMPARE(manager.fetchBlockedCount, 2);
        QTRY_COMPARE(manager.fetchPoliciesCount, 2);
        // One more turn gives a surplus third refresh the chance to show itself before the count
        // is compared again.
        QCoreApplication::processEvents();
        QCOMPARE(manager.fetchBlockedCount, 2);
        viewModel->refresh(); // none running now: starts at once
        // The count rises within the call itself, with no event loop turn in between.
        QCOMPARE(manager.fetchBlockedCount, 3);
    }

    void destroyedMidRefreshStopsListening() {
        manager.holdFetches();
        auto viewModel = makeViewModel();
        QCOMPARE(manager.listeners().size(), 1);
        viewModel.reset();
        QCOMPARE(manager.listeners().size(), 0);
        // The held fetch now finishes with its view model gone. A refresh that carried on would
        // ask for the policies next, so a policy count of zero shows that it stopped.
        manager.releaseFetches();
        QCoreApplication::processEvents();
        QCOMPARE(manager.fetchPoliciesCount, 0);
    }

    void timeframeBelowOneIsRefused() {
        const auto viewModel = makeViewModel();
        // Zero is ignored and the default of six hours stays in force.
        viewModel->setBlockedIpTimeframe(0);
        QCOMPARE(viewModel->blockedIpTimeframe(), 6);
        viewModel->setBlockedIpTimeframe(2);
        // A new timeframe takes effect in the buckets through the event loop, so the split count
        // is read after a turn.
        QCoreApplication::processEvents();
        QCOMPARE(viewModel->blockedIPsByHour().splits.size(), 2);
    }

    // Each row: the list before and after (entries as letters), then whether it was replaced, the
    // entries new in front and those gone from the end.
    void listChanges_data() {
        // A change that is not a replacement means: drop removed entries from the end, put added
        // entries in front, and leave everything between untouched and in order.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<int>("added");
        QTest::addColumn<int>("removed");
        // Growing from an empty list counts as three entries in front, not as a replacement.
        QTest::newRow("from nothing") << ""
                                      << "abc" << false << 3 << 0;
        QTest::newRow("the same") << "abc"
                                  << "abc" << false << 0 << 0;
        QTest::newRow("one in front") << "abc"
                                      << "xabc" << false << 1 << 0;
        // Taking c off the end of abc and putting x and y in front gives xyab: two added, one
        // removed.
        QTest::newRow("two in front, the oldest gone (the cap)") << "abc"
                                                                 << "xyab" << false << 2 << 1;
        QTest::newRow("one in front, two gone") << "abc"
                                                << "xa" << false << 1 << 2;
        // Looking for the old first entry is not enough with duplicates: aaab has an a at index 0,
        // but aab does not line up there. It does one place further on, hence one added.
        QTest::newRow("the first again in front") << "aab"
                                                  << "aaab" << false << 1 << 0;
        // Losing every entry is a replacement, not three removals from the end.
        QTest::newRow("emptied") << "abc"
                                 << "" << true << 0 << 0;
        QTest::newRow("reordered") << "abc"
                                   << "bac" << true << 0 << 0;
        QTest::newRow("the first changed") << "abc"
                                           << "xbc" << true << 0 << 0;
        // The first entry still matches, but the rest of the old list no longer follows it in one
        // piece, so the whole list counts as replaced.
        QTest::newRow("one in the middle") << "abc"
                                           << "axbc" << true << 0 << 0;
    }
    void listChanges() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(bool, replaced);
        QFETCH(int, added);
        QFETCH(int, removed);
        const BlockedIPsChange change = BlockedIPsChange::between(lettered(before), lettered(after));
        QCOMPARE(change.replaced, replaced);
        // For a replacement the two counts are not checked; the zeros in those rows only fill the
        // columns.
        if (!replaced) {
            QCOMPARE(change.added, added);
            QCOMPARE(change.removed, removed);
        }
    }

    // The manager's list grows in front an alert at a time and in bursts, loses its oldest at the
    // end (at its cap), is reordered by a fetch, and the hours move on: after each update the
    // view model holds the full grouping of the list it read.
    void updatesGroupAsAFullGroupingDoes() {
        const auto viewModel = makeViewModel();
        int made = 0;
        // Puts a block in front, as the newest. A negative age places it ahead of the clock, and
        // the running number gives each block made in this test its own address.
        const auto block = [&](qint64 secondsAgo, const QString& code) {
            manager.blocked.prepend(
                blockedAt(now.addSecs(-secondsAgo), code, QStringLiteral("198.51.100.%1").arg(made++ % 256)));
        };
        const auto dropOldest = [&](int count) { manager.blocked.resize(manager.blocked.size() - count); };
        // Publishes a report, lets the update run, then compares the groups the view model holds
        // with groups made afresh from its whole list. The step's text names the failing stage. A
        // failed check returns from this lambda only, so the later steps still run.
        const auto updated = [&](const char* step) {
            manager.publish(NetworkUpdate::ipBlocked(manager.blocked.value(0)));
            QCoreApplication::processEvents();
            QVERIFY2(viewModel->blockedIPs() == manager.blocked, step);
            QVERIFY2(viewModel->blockedIPsByCountry() == viewModel->groupBlockedIPsByCountry(), step);
            QVERIFY2(viewModel->blockedIPsByHour() == viewModel->groupBlockedIPsByHour(), step);
            QCOMPARE(viewModel->tableModel()->blockedIPs(), manager.blocked);
        };
        const QStringList codes{"NL", "DE", "FR", "US", "BR"};
        // Eight hours back to now, one at a time: some older than the timeframe.
        for (int i = 0; i < 24; ++i) {
            // Ages go from eight hours down to 20 minutes in steps of 20 minutes. With the clock
            // at 14:37:12, the first eight blocks lie before 09:00 and so outside the buckets.
            block(8 * 3600 - i * 1200, codes[i % 3]);
            updated("one at a time");
        }
        // Three blocks arrive under a single report. US has not occurred before, so the update has
        // to open a new group as well as extend the one for NL.
        block(30, QStringLiteral("US"));
        block(20, QStringLiteral("NL"));
        block(10, QStringLiteral("US"));
        updated("a burst");
        // Ten minutes ahead is 14:47:12. The newest bucket runs until 15:00, so by the rule in
        // buckets() the block counts there.
        block(-600, QStringLiteral("BR")); // ahead of the clock: in no bucket
        dropOldest(4);
        updated("one in, the oldest out");
        block(5, QStringLiteral("FR"));
        manager.blocked.prepend(manager.blocked.first()); // the same block twice
        updated("a block twice");
        // Three entries remain: the FR block, its copy and the BR block. The groups for NL, DE and
        // US have to disappear entirely.
        dropOldest(int(manager.blocked.size()) - 3); // the groups of the old blocks go
        updated("most of them out");
        std::sort(manager.blocked.begin(), manager.blocked.end(),
                  [](const BlockedIP& a, const BlockedIP& b) { return a.country < b.country; });
        updated("reordered by a fetch");
        now = now.addSecs(3600);
        block(0, QStringLiteral("DE"));
        updated("an hour later");
        // The buckets now run from 10:00 to 16:00, and the newest holds just the DE block made at
        // 15:37:12. The three older blocks lie between 14:00 and 15:00, one bucket further back.
        QCOMPARE(viewModel->blockedIPsByHour().splits.last().count, 1);
    }

    // The axis's labels are made again only when the buckets' hours move on.
    void hourMarksChangeWithTheHoursOnly() {
        const auto viewModel = makeViewModel();
        QSignalSpy buckets(viewModel.get(), &ProtectViewModel::blockedIPsByHourChanged);
        QSignalSpy marks(viewModel.get(), &ProtectViewModel::hourMarksChanged);
        const QString firstLabel =
            viewModel->hourMarks().first().toMap().value(QStringLiteral("hour")).toString();
        // The block falls in the current hour, so a count changes while the bucket edges, and with
        // them the labels, stay where they are.
        manager.blocked.prepend(blockedAt(now));
        manager.publish(NetworkUpdate::ipBlocked(manager.blocked.first()));
        QCoreApplication::processEvents();
        QCOMPARE(buckets.size(), 1);
        QCOMPARE(marks.size(), 0);
        now = now.addSecs(3600);
        // Called directly with an unchanged list: the clock alone moves the first mark from 09:00
        // to 10:00.
        viewModel->update();
        QCoreApplication::processEvents();
        QCOMPARE(marks.size(), 1);
        QVERIFY(viewModel->hourMarks().first().toMap().value(QStringLiteral("hour")).toString() !=
                firstLabel);
    }

    // Counts up to `top` in at most `intervals` steps: round steps, the first multiple of one at
    // or above the top.
    void countAxis_data() {
        QTest::addColumn<double>("top");
        QTest::addColumn<int>("intervals");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("step");
        // With nothing to show, the axis still gets its four steps of 1 rather than a height of
        // zero.
        QTest::newRow("nothing yet: steps of 1") << 0.0 << 4 << 4 << 1;
        QTest::newRow("below the steps") << 3.0 << 4 << 4 << 1;
        // Steps of 2 would need eleven to reach 22, too many for five intervals; steps of 5 reach
        // 25 in exactly five.
        QTest::newRow("fives") << 20.7 << 5 << 25 << 5;
        // Fives would need five steps to pass 20.7, one over the limit, so the next round step
        // applies and 30 is reached in three.
        QTest::newRow("tens when four fives are too few") << 20.7 << 4 << 30 << 10;
        // Twenties would take six steps to 120; fifties take three to 150.
        QTest::newRow("fifties") << 104.0 << 4 << 150 << 50;
        QTest::newRow("one interval") << 1.25 << 1 << 2 << 2;
        QTest::newRow("more than five asked for") << 20.7 << 9 << 25 << 5;
        // Zero intervals gives the same as a single one would: the first round step that covers 3
        // by itself is 5.
        QTest::newRow("none asked for") << 3.0 << 0 << 5 << 5;
    }
    void countAxis() {
        QFETCH(double, top);
        QFETCH(int, intervals);
        QFETCH(int, max);
        QFETCH(int, step);
        QCOMPARE(CountAxisScale::fit(top, intervals), (CountAxisScale::Scale{max, step}));
    }

    // As the counts grow one by one the axis moves only when they pass its top, and its steps stay
    // round (a step of a quarter of the top gave 0/26/52/78/104, then 0/27/54/81 after one more).
    void countAxisStaysSteadyAsCountsGrow() {
        // The counts end at 3000, a top of 3450. With one interval a single step must cover that,
        // so the list has to reach 5000.
        const QList<int> round{1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000};
        for (const int intervals : {1, 3, 4, 5}) {
            CountAxisScale::Scale previous = CountAxisScale::fit(0, intervals);
            for (int count = 1; count <= 3000; ++count) {
                const double top = count * 1.15;
                const CountAxisScale::Scale scale = CountAxisScale::fit(top, intervals);
                QVERIFY2(round.contains(scale.step), qPrintable(QString::number(scale.step)));
                QCOMPARE(scale.max % scale.step, 0);
                QVERIFY(scale.max >= top && scale.max / scale.step <= intervals);
                // With four intervals, a count of 34 gives a top of 39.1 and an axis to 40. At 35
                // the top is 40.25 and the axis goes to 60, where it stays up to 52 (59.8) before
                // moving to 80 at 53.
                QVERIFY(scale.max >= previous.max);
                if (scale.max != previous.max) {
                    QVERIFY(top > previous.max); // it moved because the counts passed its top
                }
                previous = scale;
            }
        }
        QCOMPARE(CountAxisScale::intervalsFor(40, 15), 1);
        QCOMPARE(CountAxisScale::intervalsFor(100, 15), 3);
        // Four times the first argument of the line above gives 5, not 12: the number of intervals
        // does not grow in proportion.
        QCOMPARE(CountAxisScale::intervalsFor(400, 15), 5);
    }

    // New blocks arrive in front of the list: rows go in at the top, and the oldest leave at the
    // bottom; anything else resets.
    void tableInsertsAtTheTopOrResets() {
        BlockedIPTableModel table;
        QSignalSpy inserted(&table, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(&table, &QAbstractItemModel::modelReset);
        const QList<BlockedIP> older = ofCountries({"DE", "FR"});
        table.setBlockedIPs(older);
        QCOMPARE(inserted.size(), 1); // an empty list grows at the top too
        // Two NL entries in front of the old list, with different addresses because mid(1) keeps
        // those made at index 1 and 2. The insertion should cover rows 0 to 1.
        const QList<BlockedIP> newer = ofCountries({"NL", "NL", "NL"}).mid(1) + older;
        table.setBlockedIPs(newer);
        QCOMPARE(inserted.size(), 2);
        QCOMPARE(inserted.last().at(1).toInt(), 0);
        QCOMPARE(inserted.last().at(2).toInt(), 1);
        // Setting an equal list must emit nothing, so views keep their state.
        table.setBlockedIPs(newer);
        QCOMPARE(inserted.size(), 2);
        QCOMPARE(reset.size(), 0);
        // At the manager's cap: one in front, the oldest out at the end.
        QSignalSpy removed(&table, &QAbstractItemModel::rowsRemoved);
        const QList<BlockedIP> capped = ofCountries({"US"}) + newer.mid(0, newer.size() - 1);
        table.setBlockedIPs(capped);
        QCOMPARE(removed.size(), 1);
        // Row 3 is the last row of the four before anything is added. The removal therefore comes
        // before the insertion; after it, the same row would be number 4.
        QCOMPARE(removed.last().at(1).toInt(), int(newer.size() - 1));
        QCOMPARE(inserted.size(), 3);
        QCOMPARE(table.blockedIPs(), capped);
        QCOMPARE(reset.size(), 0);
        // Only the FR entry is left, and it is not in the current list, so there is nothing to
        // insert in front of and the model resets.
        table.setBlockedIPs(older.mid(1));
        QCOMPARE(reset.size(), 1);
        QCOMPARE(table.rowCount(), 1);
        // The cell is the flag, written as the regional indicator letters F and R, then a space
        // and the country's name in the default locale.
        QCOMPARE(table.data(table.index(0, BlockedIPTableModel::countryColumn)).toString(),
                 QStringLiteral("\U0001F1EB\U0001F1F7 France"));
        QCOMPARE(table.headerData(BlockedIPTableModel::ipAddressColumn, Qt::Horizontal).toString(),
                 QStringLiteral("IP Address"));
    }
};

ORBEL_TEST_MAIN(TestProtectViewModel)
#include "tst_protectviewmodel.moc"
