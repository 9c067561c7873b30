#include "LogEntryFormat.h"

std::string_view logLevelWord(LogLevel level) {
    switch (level) {
    case LogLevel::verbose:
        return "VERBOSE";
    case LogLevel::debug:
        return "DEBUG";
    case LogLevel::info:
        return "INFO";
    case LogLevel::warning:
        return "WARNING";
    case LogLevel::error:
        return "ERROR";
    case LogLevel::critical:
        return "CRITICAL";
    case LogLevel::fault:
        return "FAULT";
    }
    return "INFO";
}

std::string_view sourceFileBaseName(std::string_view path) {
    if (const auto slash = path.find_last_of('/'); slash != std::string_view::npos) {
        path.remove_prefix(slash + 1);
    }
    if (const auto dot = path.find_last_of('.'); dot != std::string_view::npos && dot > 0) {
        path = path.substr(0, dot);
    }
    return path;
}

std::string formatLogFileEntry(const QDateTime& localTime, LogLevel level, std::string_view sourceFile,
                               int line, std::string_view message) {
    const QByteArray stamp = localTime.toString(QStringLiteral("yyyy-MM-dd @ HH:mm:ss.zzz")).toUtf8();
    std::string entry;
    appendLogFileEntry(entry, {stamp.constData(), size_t(stamp.size())}, level, sourceFile, line, message);
    return entry;
}

void appendLogFileEntry(std::string& entry, std::string_view stamp, LogLevel level,
                        std::string_view sourceFile, int line, std::string_view message) {
    const size_t start = entry.size();
    entry.reserve(start + 64 + message.size());
    entry += '\n';
    entry += stamp;
    entry += ' ';
    entry += logLevelWord(level);
    entry += ' ';
    entry += sourceFileBaseName(sourceFile);
    entry += ':';
    entry += std::to_string(line);
    entry += '\n';
    entry += message;
    // Trailing white space goes (the header always has some text), then one newline.
    entry.resize(entry.find_last_not_of(" \t\r\n\v\f") + 1);
    entry += '\n';
}

std::string continuationMarked(std::string_view message) {
    constexpr std::string_view whiteSpace = " \t\v\f\r\n";
    constexpr std::string_view mark = "\n    |";
    // Lines that hold nothing at the end of the message are no part of it.
    message = message.substr(0, message.find_last_not_of(whiteSpace) + 1);
    std::string marked;
    marked.reserve(message.size() + 16);
    for (bool first = true;; first = false) {
        const size_t end = message.find_first_of("\r\n");
        std::string_view line = message.substr(0, end);
        line = line.substr(0, line.find_last_not_of(whiteSpace) + 1);
        if (!first) {
            marked += mark;
            if (!line.empty()) {
                marked += ' ';
            }
        }
        marked += line;
        if (end == std::string_view::npos) {
            return marked;
        }
        message.remove_prefix(message.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1);
    }
}
