#include "ProcessRunner.h"

#include "DebugManager.h"

#include <QProcess>

#include <qcoro/qcoroprocess.h>

#include <memory>

ProcessRunner::ProcessRunner(std::chrono::milliseconds timeLimit)
    : timeLimit_(timeLimit) {}

QCoro::Task<ProcessResult> ProcessRunner::run(QString program, QStringList arguments) {
    const std::chrono::milliseconds timeLimit = timeLimit_;
    ProcessResult result;
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->setStandardInputFile(QProcess::nullDevice());

    const bool started = co_await qCoro(*process).start(program, arguments);
    if (!started) {
        result.errorText = process->errorString();
        Log::warning(QStringLiteral("Cannot start %1: %2").arg(program, result.errorText));
        co_return result;
    }
    result.started = true;
    const bool finished = co_await qCoro(*process).waitForFinished(timeLimit);
    if (!finished) {
        result.crashed = true;
        result.errorText = QStringLiteral("no answer within %1 ms").arg(timeLimit.count());
        Log::warning(QStringLiteral("%1 gave %2 and was stopped").arg(program, result.errorText));
        process->kill();
        process->waitForFinished(1000);
        co_return result;
    }
    result.standardOutput = process->readAllStandardOutput();
    result.crashed = process->exitStatus() == QProcess::CrashExit;
    result.exitCode = result.crashed ? -1 : process->exitCode();
    if (!result.succeeded()) {
        result.errorText = QString::fromUtf8(process->readAllStandardError()).trimmed();
    }
    co_return result;
}
