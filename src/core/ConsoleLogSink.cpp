#include "ConsoleLogSink.h"

#include <cstdio>

ConsoleLogSink::ConsoleLogSink(const std::string& pattern) {
    set_pattern_(pattern);
}

ConsoleLogSink::~ConsoleLogSink() {
    const std::lock_guard lock(mutex_);
    flush_();
}

void ConsoleLogSink::sink_it_(const spdlog::details::log_msg& msg) {
    formatter_->format(msg, pending_);
}

void ConsoleLogSink::flush_() {
    if (pending_.size() > 0) {
        std::fwrite(pending_.data(), 1, pending_.size(), stderr);
        pending_.clear();
    }
    std::fflush(stderr);
}
