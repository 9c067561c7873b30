#include "DebugManager.h"

#include "PrivateLogFileSink.h"

#include <QDir>
#include <QStandardPaths>

#include <cstdlib>

#include "AsyncLogSink.h"
#include "ConsoleLogSink.h"

#include <spdlog/logger.h>

namespace {

constexpr auto logFileName = "YorvClientLogs.log";

spdlog::level::level_enum spdlogLevel(LogLevel level) {
    switch (level) {
    case LogLevel::verbose:
        return spdlog::level::trace;
    case LogLevel::debug:
        return spdlog::level::debug;
    case LogLevel::info:
        return spdlog::level::info;
    case LogLevel::warning:
        return spdlog::level::warn;
    case LogLevel::error:
        return spdlog::level::err;
    case LogLevel::critical:
    case LogLevel::fault:
        return spdlog::level::critical;
    }
    return spdlog::level::info;
}

// spdlog has six levels where the log has seven, so the message's logger name carries the
// level word, which both destinations show.
class ProcessLogger final : public spdlog::logger {
public:
    using spdlog::logger::logger;
    void write(const spdlog::details::log_msg& msg) { log_it_(msg, true, false); }
};

void qtMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    LogLevel level = LogLevel::info;
    switch (type) {
    case QtDebugMsg:
        level = LogLevel::debug;
        break;
    case QtInfoMsg:
        level = LogLevel::info;
        break;
    case QtWarningMsg:
        level = LogLevel::warning;
        break;
    case QtCriticalMsg:
        level = LogLevel::error;
        break;
    case QtFatalMsg:
        level = LogLevel::fault;
        break;
    }
    DebugManager::shared().write(level, message, context.file ? context.file : "Qt", context.line,
                                 context.function ? context.function : "");
}

} // namespace

DebugManager& DebugManager::shared() {
    // Never destroyed: Qt, GLib and threads of their own log until the process is gone.
    static DebugManager* const instance = new DebugManager;
    return *instance;
}

void DebugManager::endOfProcess() {
    shared().writer_->endThread();
}

DebugManager::DebugManager() {
    auto console = std::make_shared<ConsoleLogSink>("[%Y-%m-%d %H:%M:%S.%e] [%n] %v (%s:%#)");
    std::vector<spdlog::sink_ptr> sinks{console};

    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (!cache.isEmpty() && QDir().mkpath(cache)) {
        filePath_ = QDir(cache).filePath(QString::fromLatin1(logFileName));
        sinks.push_back(std::make_shared<PrivateLogFileSink>(filePath_.toStdString(), maxFileBytes, true));
    } else {
        std::fprintf(stderr, "No cache folder: the log is not written to a file\n");
    }

    writer_ = std::make_shared<AsyncLogSink>(std::move(sinks), queueSize);
    logger_ = std::make_shared<ProcessLogger>("YorvClient", writer_);
    logger_->set_level(spdlog::level::trace);
    qInstallMessageHandler(qtMessageHandler);
    // As the process ends, the lines still waiting are written and the writing thread ends, so
    // that a line logged later (a static's destructor, another thread) is written by its caller
    // rather than waiting for a thread that is gone.
    std::atexit(endOfProcess);
}

void DebugManager::waitUntilWritten() {
    writer_->flush();
}

QString DebugManager::file() {
    waitUntilWritten();
    return filePath_;
}

void DebugManager::write(LogLevel level, const QString& message, const char* file, int line,
                         const char* function) {
    writeUtf8(level, message.toUtf8(), file, line, function);
}

void DebugManager::writeUtf8(LogLevel level, QByteArrayView text, const char* file, int line,
                             const char* function) {
    const std::string_view word = logLevelWord(level);
    const spdlog::details::log_msg msg(spdlog::source_loc{file, line, function},
                                       spdlog::string_view_t(word.data(), word.size()), spdlogLevel(level),
                                       spdlog::string_view_t(text.constData(), size_t(text.size())));
    static_cast<ProcessLogger&>(*logger_).write(msg);
    if (level == LogLevel::critical || level == LogLevel::fault) {
        // The process may end right after such a line (a fatal Qt message aborts): write it now.
        waitUntilWritten();
    }
}
