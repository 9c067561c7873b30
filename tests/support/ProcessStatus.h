#pragma once

#include <QByteArray>
#include <QFile>

// A field of /proc/self/status given in kB ("VmRSS", "VmHWM", "RssAnon"), in KiB; -1 where the
// file or the field is missing.
inline qint64 processStatusKib(QByteArrayView field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field) && line.size() > field.size() && line[field.size()] == ':') {
            return line.mid(field.size() + 1).trimmed().split(' ').first().toLongLong();
        }
    }
    return -1;
}
