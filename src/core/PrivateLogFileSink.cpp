#include "PrivateLogFileSink.h"

#include "LogFileFormatter.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

PrivateLogFileSink::PrivateLogFileSink(std::string path, std::uintmax_t maxBytes)
    : path_(std::move(path))
    , maxBytes_(maxBytes) {
    set_formatter_(std::make_unique<LogFileFormatter>());
    open();
}

PrivateLogFileSink::~PrivateLogFileSink() {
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
    spdlog::memory_buf_t entry;
    formatter_->format(msg, entry);
    if (fd_ >= 0 && size_ > 0 && size_ + entry.size() > maxBytes_) {
        rotate();
    }
    if (fd_ < 0) {
        return;
    }
    const char* data = entry.data();
    size_t left = entry.size();
    while (left > 0) {
        const ssize_t written = ::write(fd_, data, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        data += written;
        left -= size_t(written);
        size_ += std::uintmax_t(written);
    }
}
