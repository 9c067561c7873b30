#include "PrivateLogFileSink.h"

#include "LogFileFormatter.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

PrivateLogFileSink::PrivateLogFileSink(std::string path, std::uintmax_t maxBytes, bool buffered)
    : path_(std::move(path))
    , maxBytes_(maxBytes)
    , buffered_(buffered) {
    set_formatter_(std::make_unique<LogFileFormatter>());
    open();
}

PrivateLogFileSink::~PrivateLogFileSink() {
    writePending();
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void PrivateLogFileSink::open() {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        std::fprintf(stderr, "Cannot open log file %s (errno %d)\n", path_.c_str(), errno);
        return;
    }
    ::fchmod(fd_, 0600); // an older file may have been created with wider rights
    struct stat st {};
    size_ = ::fstat(fd_, &st) == 0 ? std::uintmax_t(st.st_size) : 0;
}

void PrivateLogFileSink::rotate() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    const std::string previous = path_ + ".1";
    std::rename(path_.c_str(), previous.c_str());
    open();
}

void PrivateLogFileSink::sink_it_(const spdlog::details::log_msg& msg) {
    const size_t before = pending_.size();
    formatter_->format(msg, pending_);
    const size_t entry = pending_.size() - before;
    if (fd_ >= 0 && size_ + before > 0 && size_ + pending_.size() > maxBytes_) {
        // The entry goes to a new file: what came before it ends the current one.
        const std::string text(pending_.data() + before, entry);
        pending_.resize(before);
        writePending();
        rotate();
        pending_.append(text.data(), text.data() + text.size());
    }
    if (!buffered_) {
        writePending();
    }
}

void PrivateLogFileSink::flush_() {
    writePending();
}

void PrivateLogFileSink::writePending() {
    if (fd_ < 0) {
        pending_.clear();
        return;
    }
    const char* data = pending_.data();
    size_t left = pending_.size();
    while (left > 0) {
        const ssize_t written = ::write(fd_, data, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        data += written;
        left -= size_t(written);
        size_ += std::uintmax_t(written);
    }
    pending_.clear();
}
