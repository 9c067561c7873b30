#include "LogFileFormatter.h"

#include "LogEntryFormat.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace {
LogLevel levelFromWord(std::string_view word) {
    for (auto level : {LogLevel::verbose, LogLevel::debug, LogLevel::info, LogLevel::warning, LogLevel::error,
                       LogLevel::critical, LogLevel::fault}) {
        if (logLevelWord(level) == word) {
            return level;
        }
    }
    return LogLevel::info;
}
} // namespace

std::string_view LogFileFormatter::stamp(std::chrono::system_clock::time_point time) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    const std::time_t seconds = std::time_t(ms / 1000);
    if (seconds != cachedSecond_ || cachedStamp_.empty()) {
        // localtime_r reads the time zone once for the process, not on every line.
        std::tm local{};
        localtime_r(&seconds, &local);
        char text[32];
        const int length =
            std::snprintf(text, sizeof text, "%04d-%02d-%02d @ %02d:%02d:%02d", local.tm_year + 1900,
                          local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
        cachedStamp_.assign(text, size_t(length));
        cachedSecond_ = seconds;
    }
    const int milliseconds = int(ms % 1000);
    stamp_ = cachedStamp_;
    stamp_ += '.';
    stamp_ += char('0' + milliseconds / 100);
    stamp_ += char('0' + milliseconds / 10 % 10);
    stamp_ += char('0' + milliseconds % 10);
    return stamp_;
}

void LogFileFormatter::format(const spdlog::details::log_msg& msg, spdlog::memory_buf_t& dest) {
    entry_.clear();
    appendLogFileEntry(entry_, stamp(msg.time),
                       levelFromWord({msg.logger_name.data(), msg.logger_name.size()}),
                       msg.source.filename ? msg.source.filename : "", msg.source.line,
                       {msg.payload.data(), msg.payload.size()});
    dest.append(entry_.data(), entry_.data() + entry_.size());
}
