#pragma once

#include <QByteArray>
#include <QString>

// How one process ended: whether it started at all, how it exited, and what it printed.
struct ProcessResult {
    bool started = false;
    bool crashed = false; // ended by a signal, or killed after its time limit
    int exitCode = -1;
    QByteArray standardOutput;
    QString errorText; // why it failed to start or to finish, for the log

    // Started, ended by itself and exited with status 0.
    bool succeeded() const { return started && !crashed && exitCode == 0; }
    // Standard output decoded as UTF-8; empty when it is not valid UTF-8.
    QString text() const;
    // The text with white space and line ends removed at both ends.
    QString output() const { return text().trimmed(); }
};
