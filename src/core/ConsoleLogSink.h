#pragma once

#include <spdlog/sinks/base_sink.h>

#include <mutex>

// The console destination of the log (standard error), in the given spdlog pattern. Lines wait in
// memory until flush(), which writes them with one call: the log's writing thread flushes after
// each batch of lines it takes.
class ConsoleLogSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    explicit ConsoleLogSink(const std::string& pattern);
    ~ConsoleLogSink() override;

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override;
    void flush_() override;

private:
    spdlog::memory_buf_t pending_;
};
