#pragma once

#include "IProcessRunner.h"

#include <chrono>

// Starts processes with QProcess, waits for them without blocking the event loop, and kills one
// that runs longer than its time limit. Standard error is read and dropped; the environment and
// working folder are the application's.
class ProcessRunner : public IProcessRunner {
public:
    explicit ProcessRunner(std::chrono::milliseconds timeLimit = std::chrono::seconds(30));

    QCoro::Task<ProcessResult> run(QString program, QStringList arguments) override;

private:
    std::chrono::milliseconds timeLimit_;
};
