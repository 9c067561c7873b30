#pragma once

#include <spdlog/sinks/base_sink.h>

#include <cstdint>
#include <mutex>
#include <string>

// The log file: readable and writable by the user alone (0600), appended to, and rotated
// when it passes its size limit, keeping one previous file ("<name>.1") so it never grows
// without bound. Entries are laid out by LogFileFormatter. Each line is written at once, or,
// buffered, when flush() is called (the log's writing thread flushes after each batch of lines),
// so that a batch takes one write.
class PrivateLogFileSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    PrivateLogFileSink(std::string path, std::uintmax_t maxBytes, bool buffered = false);
    ~PrivateLogFileSink() override;

    const std::string& path() const { return path_; }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override;
    void flush_() override;

private:
    void open();
    void rotate();
    void writePending();

    std::string path_;
    std::uintmax_t maxBytes_;
    bool buffered_;
    spdlog::memory_buf_t pending_;
    std::uintmax_t size_ = 0;
    int fd_ = -1;
};
