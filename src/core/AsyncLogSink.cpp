#include "AsyncLogSink.h"

AsyncLogSink::AsyncLogSink(std::vector<spdlog::sink_ptr> destinations, size_t capacity)
    : destinations_(std::move(destinations))
    , capacity_(capacity)
    , thread_([this] { run(); }) {}

AsyncLogSink::~AsyncLogSink() {
    endThread();
}

void AsyncLogSink::endThread() {
    {
        const std::lock_guard lock(mutex_);
        if (stopping_) {
            return;
        }
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void AsyncLogSink::log(const spdlog::details::log_msg& msg) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return threadEnded_ || queue_.size() < capacity_; });
    Item item{spdlog::details::log_msg_buffer(msg), 0, msg.source.filename ? msg.source.filename : "",
              msg.source.funcname ? msg.source.funcname : ""};
    if (threadEnded_) {
        write(item);
        flushDestinations();
        return;
    }
    queue_.push_back(std::move(item));
    // The writer is woken for the first line it waits for, and when half the capacity is used;
    // lines in between gather for it without a wake-up each.
    const bool wake = writerIdle_ || queue_.size() == capacity_ / 2;
    lock.unlock();
    if (wake) {
        changed_.notify_all();
    }
}

void AsyncLogSink::flush() {
    std::unique_lock lock(mutex_);
    if (threadEnded_) {
        flushDestinations();
        return;
    }
    const std::uint64_t number = ++flushesAsked_;
    queue_.push_back(Item{std::nullopt, number, {}, {}});
    changed_.notify_all();
    changed_.wait(lock, [&] { return flushesDone_ >= number; });
}

void AsyncLogSink::run() {
    std::deque<Item> taken;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            writerIdle_ = true;
            changed_.wait(lock, [this] { return !queue_.empty() || stopping_; });
            writerIdle_ = false;
            if (queue_.empty()) {
                threadEnded_ = true; // stopping, and everything is written
                lock.unlock();
                changed_.notify_all(); // callers waiting for room write their lines themselves
                return;
            }
            // Lines that follow the first within a moment are written together with it, unless
            // someone waits for them or the queue is filling up.
            changed_.wait_for(lock, gatherTime, [this] {
                return stopping_ || flushesAsked_ > flushesDone_ || queue_.size() >= capacity_ / 2;
            });
            taken.swap(queue_);
        }
        changed_.notify_all(); // room for waiting callers
        std::uint64_t flushed = 0;
        for (Item& item : taken) {
            if (item.line) {
                write(item);
            } else {
                flushDestinations();
                flushed = item.flush;
            }
        }
        taken.clear();
        // Destinations that buffer write the whole batch now.
        flushDestinations();
        if (flushed > 0) {
            {
                const std::lock_guard lock(mutex_);
                flushesDone_ = flushed;
            }
            changed_.notify_all();
        }
    }
}

void AsyncLogSink::write(Item& item) {
    if (!item.line->source.empty()) {
        item.line->source.filename = item.file.c_str();
        item.line->source.funcname = item.function.c_str();
    }
    for (const auto& destination : destinations_) {
        if (destination->should_log(item.line->level)) {
            destination->log(*item.line);
        }
    }
}

void AsyncLogSink::flushDestinations() {
    for (const auto& destination : destinations_) {
        destination->flush();
    }
}
