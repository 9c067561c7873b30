#pragma once

#include <spdlog/formatter.h>

// spdlog formatter of the log file's entries: the logger name of each message carries the
// level word (see DebugManager), the rest comes from the message itself.
class LogFileFormatter final : public spdlog::formatter {
public:
    void format(const spdlog::details::log_msg& msg, spdlog::memory_buf_t& dest) override;
    std::unique_ptr<spdlog::formatter> clone() const override { return std::make_unique<LogFileFormatter>(); }
};
