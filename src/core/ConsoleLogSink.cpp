#include "ConsoleLogSink.h"

#include "LogEntryFormat.h"

#include <cstdio>

ConsoleLogSink::ConsoleLogSink(const std::string& pattern) {
    set_pattern_(pattern);
}

ConsoleLogSink::~ConsoleLogSink() {
    const std::lock_guard lock(mutex_);
    flush_();
}

void ConsoleLogSink::sink_it_(const spdlog::details::log_msg& msg) {
    const std::string_view message(msg.payload.data(), msg.payload.size());
    if (message.find_first_of("\r\n") == std::string_view::npos) {
        formatter_->format(msg, pending_);
        return;
    }
    // The pattern puts the time and level on the first line only: the lines after it are marked
    // as its continuation.
    const std::string marked = continuationMarked(message);
    spdlog::details::log_msg oneRecord = msg;
    oneRecord.payload = spdlog::string_view_t(marked.data(), marked.size());
    formatter_->format(oneRecord, pending_);
}

void ConsoleLogSink::flush_() {
    if (pending_.size() > 0) {
        std::fwrite(pending_.data(), 1, pending_.size(), stderr);
        pending_.clear();
    }
    std::fflush(stderr);
}
