#pragma once

#include "LogLevel.h"

#include <QByteArrayView>
#include <QString>

#include <memory>
#include <source_location>

namespace spdlog {
class logger;
}
class AsyncLogSink;

// The one logger of the process: every line goes to the console (standard error) and to the
// log file "YorvClientLogs.log" in the application's cache folder. Qt's own messages are
// routed here too. Created on first use; set the application's name before that.
// A line is written by the logger's own thread, in order, so logging never waits for a disk or
// a terminal; critical and fault lines are written before write() returns. The logger lives until
// the process is gone; from the process's exit on, each line is written before write() returns.
class DebugManager {
public:
    static DebugManager& shared();

    void write(LogLevel level, const QString& message, const char* file, int line, const char* function);
    void write(LogLevel level, const QString& message, const std::source_location& where) {
        write(level, message, where.file_name(), int(where.line()), where.function_name());
    }
    // The same for a message already in UTF-8, as a busy caller may build it.
    void writeUtf8(LogLevel level, QByteArrayView message, const char* file, int line, const char* function);
    void writeUtf8(LogLevel level, QByteArrayView message, const std::source_location& where) {
        writeUtf8(level, message, where.file_name(), int(where.line()), where.function_name());
    }

    // The log file's path, once every line logged so far is in it (for a reader of the file);
    // empty when no cache folder could be formed.
    QString file();
    // Returns when every line logged so far has been written.
    void waitUntilWritten();

    // Size at which the log file is rotated (one previous file is kept).
    static constexpr std::uintmax_t maxFileBytes = 5 * 1024 * 1024;

    DebugManager(const DebugManager&) = delete;
    DebugManager& operator=(const DebugManager&) = delete;

private:
    DebugManager();
    ~DebugManager() = delete;
    static void endOfProcess();

    // Lines waiting for the writing thread; a caller that finds it full waits.
    static constexpr size_t queueSize = 8192;

    std::shared_ptr<AsyncLogSink> writer_;
    std::shared_ptr<spdlog::logger> logger_;
    QString filePath_;
};

// Call-site helpers: Log::info(u"text"_qs) records the caller's file, function and line.
namespace Log {
inline void verbose(const QString& m, const std::source_location& w = std::source_location::current()) {
    DebugManager::shared().write(LogLevel::verbose, m, w);
}
inline void debug(const QString& m, const std::source_location& w = std::source_location::current()) {
    DebugManager::shared().write(LogLevel::debug, m, w);
}
inline void info(const QString& m, const std::source_location& w = std::source_location::current()) {
    DebugManager::shared().write(LogLevel::info, m, w);
}
inline void warning(const QString& m, const std::source_location& w = std::source_location::current()) {
    DebugManager::shared().write(LogLevel::warning, m, w);
}
inline void error(const QString& m, const std::source_location& w = std::source_location::current()) {
    DebugManager::shared().write(LogLevel::error, m, w);
}
inline void critical(const QString& m, const std::source_location& w = std::source_location::current()) {
    DebugManager::shared().write(LogLevel::critical, m, w);
}
inline void fault(const QString& m, const std::source_location& w = std::source_location::current()) {
    DebugManager::shared().write(LogLevel::fault, m, w);
}
} // namespace Log
