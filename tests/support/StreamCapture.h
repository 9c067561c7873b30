#pragma once

#include <QFile>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

// Sends standard output (or standard error) to a temporary file while it lives; text() gives what
// was printed there so far.
class StreamCapture {
public:
    explicit StreamCapture(FILE* stream = stdout)
        : stream_(stream)
        , fd_(::fileno(stream)) {
        file_.open();
        std::fflush(stream_);
        saved_ = ::dup(fd_);
        ::dup2(file_.handle(), fd_);
    }
    ~StreamCapture() {
        std::fflush(stream_);
        ::dup2(saved_, fd_);
        ::close(saved_);
    }
    QString text() {
        std::fflush(stream_);
        QFile reader(file_.fileName());
        reader.open(QIODevice::ReadOnly);
        return QString::fromUtf8(reader.readAll());
    }
    QStringList lines() { return text().split(u'\n', Qt::SkipEmptyParts); }

private:
    QTemporaryFile file_;
    FILE* stream_;
    int fd_;
    int saved_ = -1;
};
