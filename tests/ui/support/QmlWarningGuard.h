#pragma once

#include <QRegularExpression>
#include <QString>
#include <QtGlobal>

// Counts the Qt and QML warnings that are faults (a TypeError, a binding or polish loop, any
// "QML <type>:" or "file.qml:<line>:" message: the pattern in qml-warnings.regex) while it lives,
// so that a program can fail on them. Every message still reaches the handler it replaced.
class QmlWarningGuard {
public:
    explicit QmlWarningGuard(const QString& patternFile);
    ~QmlWarningGuard();
    QmlWarningGuard(const QmlWarningGuard&) = delete;
    QmlWarningGuard& operator=(const QmlWarningGuard&) = delete;

    int count() const;

    // The pattern of qml-warnings.regex (its first line); an empty pattern matches nothing.
    static QRegularExpression readPattern(const QString& patternFile);

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message);
    QtMessageHandler previous_ = nullptr;
};
