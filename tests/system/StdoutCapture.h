#pragma once

#include <QFile>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

// Sends standard output to a temporary file while it lives; text() gives what was printed so far.
class StdoutCapture {
public:
    StdoutCapture() {
        file_.open();
        std::fflush(stdout);
        saved_ = ::dup(STDOUT_FILENO);
        ::dup2(file_.handle(), STDOUT_FILENO);
    }
    ~StdoutCapture() {
        std::fflush(stdout);
        ::dup2(saved_, STDOUT_FILENO);
        ::close(saved_);
    }
    QString text() {
        std::fflush(stdout);
        QFile reader(file_.fileName());
        reader.open(QIODevice::ReadOnly);
        return QString::fromUtf8(reader.readAll());
    }
    QStringList lines() { return text().split(u'\n', Qt::SkipEmptyParts); }

private:
    QTemporaryFile file_;
    int saved_ = -1;
};
