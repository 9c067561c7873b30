#include "LogFileFormatter.h"

#include "LogEntryFormat.h"

#include <chrono>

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

void LogFileFormatter::format(const spdlog::details::log_msg& msg, spdlog::memory_buf_t& dest) {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(msg.time.time_since_epoch()).count();
    const std::string entry = formatLogFileEntry(
        QDateTime::fromMSecsSinceEpoch(ms), levelFromWord({msg.logger_name.data(), msg.logger_name.size()}),
        msg.source.filename ? msg.source.filename : "", msg.source.line,
        {msg.payload.data(), msg.payload.size()});
    dest.append(entry.data(), entry.data() + entry.size());
}
