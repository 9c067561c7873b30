/*
 * Checks how ProcessRunner reports exit codes, error text, output and time limits, mostly by
 * running a small shell script in place of a real program. The script is written once into a
 * temporary directory at the head of PATH, and the tests steer it through environment variables
 * that child processes inherit. init() clears those variables before each test, so an exit code or
 * output file set by one test does not leak into the next.
 */
#include "ProcessRunner.h"

#include "AwaitTask.h"
#include "TestEnvironment.h"

#include <QTemporaryDir>

using namespace std::chrono_literals;

namespace {
// Records its arguments (each NUL-terminated, each call ended by a record separator) and prints
// and exits as the environment says.
const char* const recordingScript = R"(#!/bin/sh
for argument in "$@"; do printf '%s\0' "$argument"; done >> "$FAKE_PROGRAM_LOG"
printf '\036' >> "$FAKE_PROGRAM_LOG"
if [ -n "${FAKE_PROGRAM_OUTPUT:-}" ]; then cat "$FAKE_PROGRAM_OUTPUT"; fi
echo "fake program says no" >&2
exit "${FAKE_PROGRAM_EXIT:-0}"
)";

} // namespace

class TestProcessRunner : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(bin_.isValid());
        const QString script = bin_.filePath(QStringLiteral("fake-program"));
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(recordingScript);
        file.close();
        // A newly written file has no execute bit, and without it the script could not be run by
        // name.
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // The old PATH is kept behind the new directory: the script needs cat, and the time limit
        // test needs sleep.
        qputenv("PATH", (bin_.path() + u':' + qEnvironmentVariable("PATH")).toUtf8());
        qputenv("FAKE_PROGRAM_LOG", log().toUtf8());
        QDir::setCurrent(bin_.path());
    }

    void init() {
        QFile::remove(log());
        qunsetenv("FAKE_PROGRAM_EXIT");
        qunsetenv("FAKE_PROGRAM_OUTPUT");
    }

    void resultTellsHowTheProcessEnded() {
        ProcessRunner runner;
        qputenv("FAKE_PROGRAM_EXIT", "3");
        const ProcessResult failed =
            *awaitTask(runner.run(QStringLiteral("fake-program"), {QStringLiteral("x")})).value;
        QVERIFY(failed.started);
        QVERIFY(!failed.succeeded());
        QCOMPARE(failed.exitCode, 3);
        // echo ends its line with a newline, so this equality also shows that errorText comes
        // without it.
        QCOMPARE(failed.errorText, QStringLiteral("fake program says no"));

        // A program that cannot be started still yields a value, with started false, rather than a
        // task without one.
        const ProcessResult missing =
            *awaitTask(runner.run(QStringLiteral("no-such-program-here"), {})).value;
        QVERIFY(!missing.started);
        QVERIFY(!missing.succeeded());
        QVERIFY(missing.output().isEmpty());
    }

    void outputIsTrimmedAndEmptyWhenNotUtf8() {
        const QString output = bin_.filePath(QStringLiteral("output"));
        qputenv("FAKE_PROGRAM_OUTPUT", output.toUtf8());
        ProcessRunner runner;

        writeFile(output, "  Caf\xc3\xa9\n\n");
        QCOMPARE(awaitTask(runner.run(QStringLiteral("fake-program"), {})).value->output(),
                 QStringLiteral("Caf\u00e9"));

        // A lone 0xE9 is a letter in Latin-1 but an incomplete sequence in UTF-8: the run succeeds
        // and only its text is empty.
        writeFile(output, "Caf\xe9\n");
        const ProcessResult latin1 = *awaitTask(runner.run(QStringLiteral("fake-program"), {})).value;
        QVERIFY(latin1.succeeded());
        QVERIFY(latin1.output().isEmpty());
    }

    void aProcessOverItsTimeLimitIsStopped() {
        ProcessRunner runner(100ms);
        QElapsedTimer clock;
        clock.start();
        const ProcessResult result =
            *awaitTask(runner.run(QStringLiteral("sleep"), {QStringLiteral("10")})).value;
        // Far above the 100 ms limit to tolerate a slow machine, yet well below the 10 s that
        // sleep asks for.
        QVERIFY(clock.elapsed() < 5000);
        QVERIFY(result.started);
        QVERIFY(result.crashed);
        QVERIFY(!result.succeeded());
    }

private:
    QString log() const { return bin_.filePath(QStringLiteral("fake-program.log")); }

    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QTemporaryDir bin_;
};

ORBEL_TEST_MAIN(TestProcessRunner)
#include "tst_processrunner.moc"
