/*
 * Follows a log line through its stages: the layout of an entry, its console form, the queue with
 * a writer thread, and the file with its rotation. Some slots use the process-wide log and read
 * its file back, others build a sink with a destination they control. The shared file gathers
 * lines from several slots, so checks on it search for marker texts and do not expect a fresh
 * file. The last slot runs a second program and examines the output and the file it leaves.
 */
#include "AsyncLogSink.h"
#include "ConsoleLogSink.h"
#include "DebugManager.h"
#include "LogEntryFormat.h"
#include "LogFileFormatter.h"
#include "PrivateLogFileSink.h"

#include "StreamCapture.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <spdlog/details/log_msg.h>
#include <spdlog/sinks/base_sink.h>

#include <atomic>
#include <future>
#include <mutex>

class TestLog : public QObject {
    Q_OBJECT

    static QString readLogFile() {
        // The path is fetched anew for each read because asking for it is what brings the pending
        // lines into the file; a path kept from earlier could lead to a file that still lacks
        // them. If the file cannot be opened, the empty text makes the search for a marker fail.
        QFile file(DebugManager::shared().file());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private slots:
    void entryLayout_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("expected");
        // An entry opens with a newline that sets it off from the one before. The source is
        // shortened to its base name without folder or extension: /src/core/PlatformHelpers.cpp
        // and 26 become PlatformHelpers:26.
        const QString header = QStringLiteral("\n2024-05-01 @ 13:45:12.123 ERROR PlatformHelpers:26");
        QTest::newRow("plain") << QStringLiteral("Could not open URL: x")
                               << header + QStringLiteral("\nCould not open URL: x\n");
        QTest::newRow("trailing blanks") << QStringLiteral("text   ") << header + QStringLiteral("\ntext\n");
        // Blanks, tabs and newlines at the end all go, and then a single newline closes the entry.
        QTest::newRow("trailing newlines")
            << QStringLiteral("text\n\n\t \n") << header + QStringLiteral("\ntext\n");
        QTest::newRow("inner lines kept")
            << QStringLiteral("a\n\n  b  ") << header + QStringLiteral("\na\n\n  b\n");
        QTest::newRow("leading blanks kept") << QStringLiteral("  a") << header + QStringLiteral("\n  a\n");
        // When nothing is left of the message there is no message line at all: one newline follows
        // the header, not two.
        QTest::newRow("empty message") << QString() << header + QStringLiteral("\n");
        QTest::newRow("only white space") << QStringLiteral(" \n ") << header + QStringLiteral("\n");
        QTest::newRow("unicode") << QStringLiteral("Café «Wi‑Fi» 📶")
                                 << header + QStringLiteral("\nCafé «Wi‑Fi» 📶\n");
    }
    void entryLayout() {
        QFETCH(QString, message);
        QFETCH(QString, expected);
        const QDateTime when(QDate(2024, 5, 1), QTime(13, 45, 12, 123));
        // The length handed on is that of the UTF-8 bytes, not of the QString: é counts as 2 here
        // and as 1 there.
        const QByteArray text = message.toUtf8();
        const std::string entry = formatLogFileEntry(when, LogLevel::error, "/src/core/PlatformHelpers.cpp",
                                                     26, {text.constData(), size_t(text.size())});
        QCOMPARE(QString::fromStdString(entry), expected);
    }

    // On the console only a record's first line carries its time and level: the lines after it
    // are marked as its continuation, so none reads as a record of its own.
    void consoleContinuationLines_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one line") << QStringLiteral("Websocket Connected")
                                  << QStringLiteral("Websocket Connected");
        // The blank before the first break is dropped as well, so no line ends in white space.
        QTest::newRow("state change")
            << QStringLiteral("Setting network state from: disconnected \n--to--\nAPIConnection{ssid: a}")
            << QStringLiteral(
                   "Setting network state from: disconnected\n    | --to--\n    | APIConnection{ssid: a}");
        // \r\n is one break, not two: the text has three breaks and gives three marked lines.
        QTest::newRow("every kind of break")
            << QStringLiteral("a\r\nb\rc\nd") << QStringLiteral("a\n    | b\n    | c\n    | d");
        // An empty line gets the bar with nothing after it. Otherwise a blank follows the bar and
        // the line's own indentation is kept, so the two blanks before b show as three.
        QTest::newRow("empty inner line")
            << QStringLiteral("a\n\n  b") << QStringLiteral("a\n    |\n    |   b");
        QTest::newRow("trailing lines") << QStringLiteral("a\n \n\t") << QStringLiteral("a");
        QTest::newRow("a forged record stays inside")
            << QStringLiteral("SSID x\n[2024-05-01 10:00:00.000] [ERROR] forged")
            << QStringLiteral("SSID x\n    | [2024-05-01 10:00:00.000] [ERROR] forged");
    }
    void consoleContinuationLines() {
        QFETCH(QString, message);
        QFETCH(QString, expected);
        const QByteArray text = message.toUtf8();
        QCOMPARE(QString::fromStdString(continuationMarked({text.constData(), size_t(text.size())})),
                 expected);
    }
    void consoleWritesEachRecordMarked() {
        StreamCapture standardError(stderr);
        // What follows %v in the pattern comes after the whole marked message, so (N.cpp:7) stands
        // behind b on the last line. The word INFO is taken from the record's logger name through
        // %n, not from its level.
        ConsoleLogSink console("[%n] %v (%s:%#)");
        console.log(spdlog::details::log_msg(spdlog::source_loc{"/src/N.cpp", 7, "f"}, "INFO",
                                             spdlog::level::info, "from: a \n--to--\nb"));
        console.flush();
        QCOMPARE(standardError.text(), QStringLiteral("[INFO] from: a\n    | --to--\n    | b (N.cpp:7)\n"));
    }

    // The file's entries carry the local time to the millisecond; the part up to the second is
    // kept between lines, so lines of the same second and of the next one must both be right.
    void fileEntriesCarryTheLocalTime() {
        // One formatter serves all the times; a new one for each would have nothing kept from the
        // line before, and a stale second would go unnoticed.
        LogFileFormatter formatter;
        const qint64 start = QDateTime(QDate(2024, 5, 1), QTime(13, 45, 12, 5)).toMSecsSinceEpoch();
        // The start is 5 ms into second 12. Adding 990 gives 995 ms, still in that second; adding
        // 1000 gives 5 ms into second 13; the last time is a day and 7 ms later, so the date must
        // change too.
        for (const qint64 ms : {start, start + 990, start + 1000, start + 86'400'000 + 7}) {
            spdlog::details::log_msg msg(spdlog::source_loc{"/src/core/PlatformHelpers.cpp", 26, "f"},
                                         "ERROR", spdlog::level::err, "text");
            // A log_msg built without a time takes the current one, so the wanted time is set
            // afterwards.
            msg.time = std::chrono::system_clock::time_point(std::chrono::milliseconds(ms));
            spdlog::memory_buf_t entry;
            formatter.format(msg, entry);
            // The expected text comes from formatLogFileEntry, whose layout is pinned by
            // entryLayout, so the two ways of making an entry cannot drift apart.
            QCOMPARE(
                QString::fromUtf8(entry.data(), qsizetype(entry.size())),
                QString::fromStdString(formatLogFileEntry(QDateTime::fromMSecsSinceEpoch(ms), LogLevel::error,
                                                          "/src/core/PlatformHelpers.cpp", 26, "text")));
        }
    }

    // Lines are written by the logger's own thread, in order; the file holds all of them once
    // its path is asked for.
    void manyLinesArriveInOrder() {
        for (int i = 0; i < 20000; ++i) {
            Log::info(QStringLiteral("order marker %1").arg(i));
        }
        const QString text = readLogFile();
        // The newlines on both sides make the match exact: without the closing one, a search for
        // marker 1 would also find marker 10000.
        const qsizetype first = text.indexOf(QStringLiteral("\norder marker 0\n"));
        const qsizetype last = text.indexOf(QStringLiteral("\norder marker 19999\n"));
        QVERIFY(first >= 0 && last > first);
        QVERIFY(text.indexOf(QStringLiteral("\norder marker 10000\n")) > first);
    }

    void levelWords() {
        const QStringList words{QStringLiteral("VERBOSE"), QStringLiteral("DEBUG"),
                                QStringLiteral("INFO"),    QStringLiteral("WARNING"),
                                QStringLiteral("ERROR"),   QStringLiteral("CRITICAL"),
                                QStringLiteral("FAULT")};
        int i = 0;
        // The levels and the words run in parallel through i, so a new level needs its word at the
        // same position in both lists.
        for (auto level : {LogLevel::verbose, LogLevel::debug, LogLevel::info, LogLevel::warning,
                           LogLevel::error, LogLevel::critical, LogLevel::fault}) {
            QCOMPARE(QString::fromLatin1(logLevelWord(level).data(), qsizetype(logLevelWord(level).size())),
                     words.at(i++));
        }
    }

    void fileLivesInCacheFolderPrivately() {
        const QString path = DebugManager::shared().file();
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("YorvClientLogs.log"));
        QCOMPARE(QFileInfo(path).absolutePath(),
                 QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
        Log::info(QStringLiteral("first line"));
        // The mask leaves out the owner's bits, so the check is that no read or write bit is set
        // for the group or for others.
        QCOMPARE(QFileInfo(path).permissions() &
                     (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
    }

    void callSiteIsRecorded() {
        // Gives the number of the line with the call just below, so nothing may be put between the
        // two.
        const int line = __LINE__ + 1;
        Log::warning(QStringLiteral("marker one  \n"));
        const QString text = readLogFile();
        // The closing $ ties the entry to the end of the file, so nothing else may be logged
        // between the call and the read. The pattern has no blanks after "marker one", which shows
        // that the message was trimmed.
        const QRegularExpression entry(
            QStringLiteral(
                "\n\\d{4}-\\d\\d-\\d\\d @ \\d\\d:\\d\\d:\\d\\d\\.\\d{3} WARNING tst_log:%1\nmarker one\n$")
                .arg(line));
        QVERIFY2(entry.match(text).hasMatch(), qPrintable(text.right(200)));
    }

    // spdlog has no level above critical, so its level alone cannot tell these two apart; the
    // words must reach the file some other way.
    void fault_and_critical_keep_their_words() {
        Log::fault(QStringLiteral("fault marker"));
        Log::critical(QStringLiteral("critical marker"));
        const QString text = readLogFile();
        QVERIFY(
            QRegularExpression(QStringLiteral(" FAULT tst_log:\\d+\nfault marker\n")).match(text).hasMatch());
        QVERIFY(QRegularExpression(QStringLiteral(" CRITICAL tst_log:\\d+\ncritical marker\n"))
                    .match(text)
                    .hasMatch());
    }

    void qtMessagesReachTheLog() {
        // Log is not called here: the line gets into the file only if Qt's messages are routed
        // there.
        qWarning("qt warning marker");
        QVERIFY(readLogFile().contains(QStringLiteral(" WARNING ")));
        QVERIFY(readLogFile().contains(QStringLiteral("\nqt warning marker\n")));
    }

    void sourceNameOutlivesTheCallersBuffer() {
        // Qt's QML warnings name their file in a buffer that is gone once the message is handed
        // over. The destination holds the writer on the first line until the second line's buffer
        // is overwritten.
        struct HeldDestination : spdlog::sinks::base_sink<std::mutex> {
            // Must stay declared before released, whose initialiser takes the future from it, as
            // members are initialised in order of declaration. Once the promise is set, the wait
            // for later lines returns at once.
            std::promise<void> release;
            std::shared_future<void> released = release.get_future().share();
            std::vector<std::string> files;
            void sink_it_(const spdlog::details::log_msg& msg) override {
                released.wait();
                files.emplace_back(msg.source.filename);
            }
            void flush_() override {}
        };
        auto destination = std::make_shared<HeldDestination>();
        AsyncLogSink sink({destination}, 16);
        std::string file = "qrc:/qt/qml/Yorv/network/View.qml";
        const auto line = [&] {
            // The record carries a bare pointer to the characters of file, not a copy, so keeping
            // the name is up to the sink.
            return spdlog::details::log_msg(spdlog::source_loc{file.c_str(), 12, "f"}, "qt",
                                            spdlog::level::warn, "marker");
        };
        sink.log(line());
        sink.log(line());
        // Overwrites the characters in place, so the old pointer stays valid: a sink that had kept
        // only the pointer would deliver a row of x, and the comparison would show it.
        std::fill(file.begin(), file.end(), 'x');
        // Must come before the flush, which has to wait for both lines while the writer may still
        // be held in released.wait(); the other way round, neither would get on.
        destination->release.set_value();
        sink.flush();
        QCOMPARE(destination->files, std::vector<std::string>(2, "qrc:/qt/qml/Yorv/network/View.qml"));
    }

    void aLineIsWrittenWithoutAFlush() {
        // The writer gathers lines after a wake-up; a lone line must still reach the destination.
        struct CountingDestination : spdlog::sinks::base_sink<std::mutex> {
            // Atomic because the writer thread counts while the test thread polls.
            std::atomic<int> lines = 0;
            void sink_it_(const spdlog::details::log_msg&) override { ++lines; }
            void flush_() override {}
        };
        auto destination = std::make_shared<CountingDestination>();
        AsyncLogSink sink({destination}, 16);
        // The second line is logged after the first has arrived, so the writer has to wake up
        // again for it.
        for (int round = 1; round <= 2; ++round) {
            sink.log(spdlog::details::log_msg(spdlog::source_loc{"a.cpp", 1, "f"}, "INFO",
                                              spdlog::level::info, "x"));
            // Goes on as soon as the count matches and gives up after 20 seconds. A flush here
            // would hide a line that was left waiting.
            QTRY_COMPARE_WITH_TIMEOUT(destination->lines.load(), round, 20000);
        }
    }

    void bufferedFileIsWrittenOnFlushAndStillRotated() {
        QTemporaryDir dir;
        const std::string path = (dir.path() + QStringLiteral("/test.log")).toStdString();
        // The limit is 300 bytes, and true makes the sink hold lines back until a flush.
        // fileIsRotatedAtItsLimit leaves it out and reads the file without flushing.
        PrivateLogFileSink sink(path, 300, true);
        const QFileInfo current(QString::fromStdString(path));
        const auto line = [&](int i) {
            const std::string text = "message number " + std::to_string(i);
            sink.log(spdlog::details::log_msg(spdlog::source_loc{"a.cpp", 1, "f"}, "INFO",
                                              spdlog::level::info, text));
        };
        line(0);
        // QFileInfo caches what it has read, so a new one is made for each look at the size and
        // current merely supplies the path.
        QCOMPARE(QFileInfo(current.filePath()).size(), 0);
        sink.flush();
        QVERIFY(QFileInfo(current.filePath()).size() > 0);
        // "message number 0" is 16 characters long, so the 20 messages come to at least 320 bytes
        // even without their headers. That is above 300, so a rotation is due.
        for (int i = 1; i < 20; ++i) {
            line(i);
        }
        sink.flush();
        const QFileInfo previous(QString::fromStdString(path + ".1"));
        QVERIFY(QFileInfo(current.filePath()).size() <= 300);
        QVERIFY(previous.size() > 0 && previous.size() <= 300);
        QFile file(current.filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The newest line must be in the current file, not in the one moved aside.
        QVERIFY(file.readAll().endsWith("message number 19\n"));
    }

    void fileIsRotatedAtItsLimit() {
        QTemporaryDir dir;
        const std::string path = (dir.path() + QStringLiteral("/test.log")).toStdString();
        PrivateLogFileSink sink(path, 300);
        for (int i = 0; i < 20; ++i) {
            const std::string text = "message number " + std::to_string(i);
            sink.log(spdlog::details::log_msg(spdlog::source_loc{"a.cpp", 1, "f"}, "INFO",
                                              spdlog::level::info, text));
        }
        // Both are created after the loop, so they report the sizes left by the last line.
        const QFileInfo current(QString::fromStdString(path));
        const QFileInfo previous(QString::fromStdString(path + ".1"));
        QVERIFY(current.size() <= 300);
        QVERIFY(previous.exists());
        QVERIFY(previous.size() <= 300);
        QFile file(current.filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().endsWith("message number 19\n"));
        // The file now at this path is the one in use after a rotation, and it too must be
        // unreadable for the group and for others.
        QCOMPARE(current.permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    }

    // Qt, GLib and threads of their own may log while the process ends, after main and after the
    // log's own end-of-process step: such lines are written, and the process ends.
    void linesLoggedAsTheProcessEndsAreWritten() {
        QTemporaryDir cache;
        QProcess process;
        // The child inherits the whole environment, so it can still find what it needs to run; one
        // variable changes, which sends its log to a folder that is removed with this slot.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), cache.path());
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(LOG_AT_THE_END_PATH));
        // A child stuck while ending would never finish, so the wait is limited to a minute and
        // the outcome is kept for later.
        const bool ended = process.waitForFinished(60000);
        const QByteArray console = process.readAllStandardError();
        // The child is stopped before the first check, because a failed QVERIFY leaves the slot at
        // once and would destroy a QProcess that is still running.
        if (!ended) {
            process.kill();
            process.waitForFinished();
        }
        QVERIFY2(ended, "the process did not end");
        // After a crash the exit code means nothing, so the kind of exit is checked first.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QVERIFY2(process.exitCode() == 0, console.right(3000).constData());
        // The child prints the path of its log file to standard output; trimmed takes off the
        // newline after it.
        QFile file(QString::fromLocal8Bit(process.readAllStandardOutput().trimmed()));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const QByteArray written = file.readAll();
        for (const char* line : {"main ends", "a Qt warning at the end", "a line at the end",
                                 "a line from a thread at the end"}) {
            // In the file a message fills a line of its own, hence the newlines on both sides. On
            // the console it shares the line with other parts of the record, so just the text is
            // searched for.
            QVERIFY2(written.contains(QByteArray("\n") + line + "\n"), line);
            QVERIFY2(console.contains(line), line);
        }
        // In the child, the thread is woken after the other lines have been logged, and the
        // process waits for it before going on, so its line must close the file.
        QVERIFY(written.endsWith("\na line from a thread at the end\n"));
    }
};

ORBEL_TEST_MAIN(TestLog)
#include "tst_log.moc"
