#include "NmcliCommands.h"
#include "ProcessRunner.h"
#include "SystemNetworkingManager.h"

#include "AwaitTask.h"
#include "FakePathMonitors.h"
#include "TestEnvironment.h"

#include <QTemporaryDir>

using namespace std::chrono_literals;

namespace {
// Records its arguments (each NUL-terminated, each call ended by a record separator) and prints
// and exits as the environment says.
const char* const recordingScript = R"(#!/bin/sh
for argument in "$@"; do printf '%s\0' "$argument"; done >> "$FAKE_NMCLI_LOG"
printf '\036' >> "$FAKE_NMCLI_LOG"
if [ -n "${FAKE_NMCLI_OUTPUT:-}" ]; then cat "$FAKE_NMCLI_OUTPUT"; fi
echo "fake nmcli says no" >&2
exit "${FAKE_NMCLI_EXIT:-0}"
)";

class NoServices : public INetworkServiceSource {
public:
    QCoro::Task<QList<NetworkService>> networkServices() override { co_return QList<NetworkService>{}; }
};
} // namespace

class TestProcessRunner : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(bin_.isValid());
        const QString script = bin_.filePath(QStringLiteral("nmcli"));
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(recordingScript);
        file.close();
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("PATH", (bin_.path() + u':' + qEnvironmentVariable("PATH")).toUtf8());
        qputenv("FAKE_NMCLI_LOG", log().toUtf8());
        QDir::setCurrent(bin_.path());
    }

    void init() {
        QFile::remove(log());
        qunsetenv("FAKE_NMCLI_EXIT");
        qunsetenv("FAKE_NMCLI_OUTPUT");
    }

    void hostileTextReachesNmcliAsOneUnchangedArgument_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("quotes") << QStringLiteral("Cafe \"Free\" 'WiFi'");
        QTest::newRow("command substitution") << QStringLiteral("$(touch pwned)");
        QTest::newRow("backticks") << QStringLiteral("`touch pwned`");
        QTest::newRow("line end and separator") << QStringLiteral("a\nb; touch pwned");
        QTest::newRow("leading dash") << QStringLiteral("--help");
        QTest::newRow("glob and variables") << QStringLiteral("* $HOME ${PATH}");
    }
    void hostileTextReachesNmcliAsOneUnchangedArgument() {
        QFETCH(QString, name);
        auto runner = std::make_shared<ProcessRunner>();
        SystemNetworkingManager::Backends backends;
        backends.runner = runner;
        backends.services = std::make_unique<NoServices>();
        backends.orbelMonitor = std::make_unique<FakePathMonitor>();
        backends.wifiMonitor = std::make_unique<FakeWifiPathMonitor>();
        SystemNetworkingTimings timings;
        timings.dhcpRenewalWait = 1ms;
        SystemNetworkingManager manager(nullptr, std::move(backends), timings);

        QCOMPARE(*awaitTask(manager.renewDHCP(name)).value, true);
        QCOMPARE(*awaitTask(manager.setNetworkServiceEnabled(name, false)).value, true);

        const QList<QStringList> calls = recordedCalls();
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls[0], NmcliCommands::activate(name));
        QCOMPARE(calls[1], NmcliCommands::deactivate(name));
        QCOMPARE(calls[0].last(), name);
        QVERIFY(!QFile::exists(bin_.filePath(QStringLiteral("pwned"))));
    }

    void resultTellsHowTheProcessEnded() {
        ProcessRunner runner;
        qputenv("FAKE_NMCLI_EXIT", "3");
        const ProcessResult failed =
            *awaitTask(runner.run(QStringLiteral("nmcli"), {QStringLiteral("x")})).value;
        QVERIFY(failed.started);
        QVERIFY(!failed.succeeded());
        QCOMPARE(failed.exitCode, 3);
        QCOMPARE(failed.errorText, QStringLiteral("fake nmcli says no"));

        const ProcessResult missing =
            *awaitTask(runner.run(QStringLiteral("no-such-program-here"), {})).value;
        QVERIFY(!missing.started);
        QVERIFY(!missing.succeeded());
        QVERIFY(missing.output().isEmpty());
    }

    void outputIsTrimmedAndEmptyWhenNotUtf8() {
        const QString output = bin_.filePath(QStringLiteral("output"));
        qputenv("FAKE_NMCLI_OUTPUT", output.toUtf8());
        ProcessRunner runner;

        writeFile(output, "  Caf\xc3\xa9\n\n");
        QCOMPARE(awaitTask(runner.run(QStringLiteral("nmcli"), {})).value->output(),
                 QStringLiteral("Caf\u00e9"));

        writeFile(output, "Caf\xe9\n");
        const ProcessResult latin1 = *awaitTask(runner.run(QStringLiteral("nmcli"), {})).value;
        QVERIFY(latin1.succeeded());
        QVERIFY(latin1.output().isEmpty());
    }

    void aProcessOverItsTimeLimitIsStopped() {
        ProcessRunner runner(100ms);
        QElapsedTimer clock;
        clock.start();
        const ProcessResult result =
            *awaitTask(runner.run(QStringLiteral("sleep"), {QStringLiteral("10")})).value;
        QVERIFY(clock.elapsed() < 5000);
        QVERIFY(result.started);
        QVERIFY(result.crashed);
        QVERIFY(!result.succeeded());
    }

private:
    QString log() const { return bin_.filePath(QStringLiteral("nmcli.log")); }

    QList<QStringList> recordedCalls() const {
        QFile file(log());
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        QList<QStringList> calls;
        for (const QByteArray& call : file.readAll().split('\x1e')) {
            if (call.isEmpty()) {
                continue;
            }
            QStringList arguments;
            for (const QByteArray& argument : call.split('\0')) {
                arguments.append(QString::fromUtf8(argument));
            }
            arguments.removeLast(); // after the last terminator
            calls.append(arguments);
        }
        return calls;
    }

    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QTemporaryDir bin_;
};

ORBEL_TEST_MAIN(TestProcessRunner)
#include "tst_processrunner.moc"
