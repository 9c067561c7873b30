#pragma once

#include "ProcessResult.h"

#include <QStringList>

#include <qcoro/qcorotask.h>

// Runs one program with an argument list, never through a shell: every argument reaches the
// program exactly as given, whatever quotes, dollars, backticks or line ends it holds.
class IProcessRunner {
public:
    virtual ~IProcessRunner() = default;
    // Never throws: a program that cannot start, crashes or overruns its time limit gives a result
    // that did not succeed.
    virtual QCoro::Task<ProcessResult> run(QString program, QStringList arguments) = 0;
};
