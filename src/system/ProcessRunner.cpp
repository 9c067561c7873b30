/*
 * Runs one program per call as a coroutine and turns its end into a ProcessResult. ProcessEnd
 * merges QProcess's two ways of ending into one signal, which run() awaits with the time limit.
 * Three outcomes leave run(): stopped at the limit, never started, or ended with its output
 * collected.
 */
#include "ProcessRunner.h"

#include "DebugManager.h"

#include <QProcess>

#include <qcoro/qcorosignal.h>

#include <memory>

namespace {
// Tells once when a process has ended, whether it finished or failed to start.
class ProcessEnd : public QObject {
    Q_OBJECT

public:
    explicit ProcessEnd(QProcess* process) {
        connect(process, &QProcess::finished, this, &ProcessEnd::ended);
        connect(process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            // Other errors are passed over: a crash also emits finished, so reacting here would
            // signal twice.
            if (error == QProcess::FailedToStart) {
                emit ended();
            }
        });
    }

signals:
    void ended();
};
} // namespace

ProcessRunner::ProcessRunner(std::chrono::milliseconds timeLimit)
    : timeLimit_(timeLimit) {}

QCoro::Task<ProcessResult> ProcessRunner::run(QString program, QStringList arguments) {
    // Copied before the first suspension, so the resumed coroutine reads no member of the runner.
    const std::chrono::milliseconds timeLimit = timeLimit_;
    ProcessResult result;
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    ProcessEnd end(process.get());

    process->start(program, arguments);
    // A start that fails at once has already signalled; awaiting then would last the whole limit.
    if (process->state() != QProcess::NotRunning) {
        const auto ended = co_await qCoro(&end, &ProcessEnd::ended, timeLimit);
        if (!ended) {
            result.started = true;
            result.crashed = true;
            result.errorText = QStringLiteral("no answer within %1 ms").arg(timeLimit.count());
            Log::warning(QStringLiteral("%1 gave %2 and was stopped").arg(program, result.errorText));
            process->kill();
            // Blocks for at most a second so the killed process can be reaped.
            process->waitForFinished(1000);
            co_return result;
        }
    }
    if (process->error() == QProcess::FailedToStart) {
        result.errorText = process->errorString();
        Log::warning(QStringLiteral("Cannot start %1: %2").arg(program, result.errorText));
        co_return result;
    }
    result.started = true;
    result.standardOutput = process->readAllStandardOutput();
    result.crashed = process->exitStatus() == QProcess::CrashExit;
    result.exitCode = result.crashed ? -1 : process->exitCode();
    if (!result.succeeded()) {
        result.errorText = QString::fromUtf8(process->readAllStandardError()).trimmed();
    }
    co_return result;
}

#include "ProcessRunner.moc"
