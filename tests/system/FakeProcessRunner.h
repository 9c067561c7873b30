#pragma once

#include "IProcessRunner.h"

#include <QFile>
#include <QHash>
#include <QList>

// Answers each command line with a scripted result and records every call in order. A command
// without a script fails as a program that could not start.
class FakeProcessRunner : public IProcessRunner {
public:
    struct Call {
        QString program;
        QStringList arguments;
    };

    static QString key(const QString& program, const QStringList& arguments) {
        return (QStringList{program} + arguments).join(u'\x1f');
    }

    void answer(const QString& program, const QStringList& arguments, const ProcessResult& result) {
        results_.insert(key(program, arguments), result);
    }
    void answerOutput(const QString& program, const QStringList& arguments, const QByteArray& output,
                      int exitCode = 0) {
        answer(program, arguments, ProcessResult{true, false, exitCode, output, {}});
    }
    // Answers with the contents of a recorded output file.
    void answerFile(const QString& program, const QStringList& arguments, const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            qFatal("missing fixture %s", qPrintable(path));
        }
        answerOutput(program, arguments, file.readAll());
    }

    QCoro::Task<ProcessResult> run(QString program, QStringList arguments) override {
        calls.append({program, arguments});
        co_return results_.value(key(program, arguments),
                                 ProcessResult{false, false, -1, {}, QStringLiteral("not scripted")});
    }

    QList<Call> calls;

private:
    QHash<QString, ProcessResult> results_;
};
