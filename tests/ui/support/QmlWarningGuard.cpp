/*
 * A message handler is a plain function with no user data, so the pattern, the count and the next
 * handler are file-wide, and guards must not overlap. Each guard starts the count from zero and
 * puts the previous handler back when it goes.
 */
#include "QmlWarningGuard.h"

#include <QFile>

#include <atomic>
#include <cstdio>

namespace {
QRegularExpression pattern;
// Atomic because messages can come from any thread.
std::atomic<int> matches{0};
QtMessageHandler chained = nullptr;
} // namespace

QmlWarningGuard::QmlWarningGuard(const QString& patternFile) {
    // Set before the handler is installed, as messages may arrive from then on.
    pattern = readPattern(patternFile);
    matches = 0;
    previous_ = qInstallMessageHandler(&QmlWarningGuard::handle);
    chained = previous_;
}

QmlWarningGuard::~QmlWarningGuard() {
    qInstallMessageHandler(previous_);
    chained = nullptr;
}

int QmlWarningGuard::count() const {
    return matches;
}

QRegularExpression QmlWarningGuard::readPattern(const QString& patternFile) {
    QFile file(patternFile);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "QmlWarningGuard: cannot read %s\n", qPrintable(patternFile));
        return QRegularExpression(QStringLiteral("$^"));
    }
    const QString line = QString::fromUtf8(file.readLine()).trimmed();
    return QRegularExpression(line.isEmpty() ? QStringLiteral("$^") : line);
}

void QmlWarningGuard::handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // Warnings, critical and fatal messages count; debug and info never do, even when their text
    // matches.
    if (type != QtDebugMsg && type != QtInfoMsg && pattern.match(message).hasMatch()) {
        ++matches;
    }
    if (chained) {
        chained(type, context, message);
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    }
}
