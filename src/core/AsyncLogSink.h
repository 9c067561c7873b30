#pragma once

#include <spdlog/details/log_msg_buffer.h>
#include <spdlog/sinks/sink.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Hands each line to a thread of its own, which writes it to the destinations in order, so the
// caller never waits for a disk or a terminal (only when capacity lines are already waiting).
// The thread sleeps while there is nothing to write. Woken by a line, it lets the lines that
// follow within gatherTime join it, then hands them all to the destinations and flushes them, so
// that a busy log costs one wake-up and one write per batch rather than per line.
// flush() returns once every line handed over before it is written and the destinations are
// flushed. endThread() (and destroying the sink) writes what is still waiting and ends the thread;
// a line handed over after that is written at once, in the caller's thread.
class AsyncLogSink final : public spdlog::sinks::sink {
public:
    AsyncLogSink(std::vector<spdlog::sink_ptr> destinations, size_t capacity);
    ~AsyncLogSink() override;
    AsyncLogSink(const AsyncLogSink&) = delete;
    AsyncLogSink& operator=(const AsyncLogSink&) = delete;

    static constexpr std::chrono::milliseconds gatherTime{2};

    void endThread();

    void log(const spdlog::details::log_msg& msg) override;
    void flush() override;
    void set_pattern(const std::string&) override {}
    void set_formatter(std::unique_ptr<spdlog::formatter>) override {}

private:
    // A line, or (without one) the flush with this number. The line's source file and function
    // are copied too: a caller's may be gone by the time the line is written (Qt's own messages
    // name QML files in buffers of their own).
    struct Item {
        std::optional<spdlog::details::log_msg_buffer> line;
        std::uint64_t flush = 0;
        std::string file;
        std::string function;
    };

    void run();
    void write(Item& item);
    void flushDestinations();

    std::vector<spdlog::sink_ptr> destinations_;
    size_t capacity_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Item> queue_;
    std::uint64_t flushesAsked_ = 0;
    std::uint64_t flushesDone_ = 0;
    bool stopping_ = false;
    bool writerIdle_ = false;
    bool threadEnded_ = false; // lines are written by their callers, under mutex_
    std::thread thread_;
};
