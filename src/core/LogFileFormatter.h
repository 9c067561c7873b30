#pragma once

#include <spdlog/formatter.h>

#include <chrono>
#include <ctime>
#include <string>

// spdlog formatter of the log file's entries: the logger name of each message carries the
// level word (see DebugManager), the rest comes from the message itself. The local time is
// written from the C library's time zone (read once), and the part up to the second is kept
// for the lines of the same second.
class LogFileFormatter final : public spdlog::formatter {
public:
    void format(const spdlog::details::log_msg& msg, spdlog::memory_buf_t& dest) override;
    std::unique_ptr<spdlog::formatter> clone() const override { return std::make_unique<LogFileFormatter>(); }

private:
    std::string_view stamp(std::chrono::system_clock::time_point time);

    std::time_t cachedSecond_ = 0;
    std::string cachedStamp_;
    std::string stamp_;
    std::string entry_;
};
