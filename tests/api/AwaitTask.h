#pragma once

#include <QCoroTask>
#include <QEventLoop>
#include <QTimer>

#include <exception>
#include <optional>
#include <type_traits>
#include <variant>

// Runs a coroutine to its end in a local event loop and keeps its value or its exception
// (QCoro::waitFor drops exceptions). A task that does not end within the limit counts as hung.
template <typename T> struct TaskOutcome {
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    std::optional<Value> value;
    std::exception_ptr error;
    bool hung = false;

    bool succeeded() const { return value.has_value(); }

    // The exception, when it is of type E.
    template <typename E> std::optional<E> errorAs() const {
        if (!error) {
            return std::nullopt;
        }
        try {
            std::rethrow_exception(error);
        } catch (const E& e) {
            return e;
        } catch (...) {
        }
        return std::nullopt;
    }
};

namespace AwaitTaskDetail {
template <typename T>
QCoro::Task<void> collect(QCoro::Task<T> task, TaskOutcome<T>* outcome, QEventLoop* loop, bool* done) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            outcome->value.emplace();
        } else {
            outcome->value.emplace(co_await std::move(task));
        }
    } catch (...) {
        outcome->error = std::current_exception();
    }
    *done = true;
    loop->quit();
}
} // namespace AwaitTaskDetail

template <typename T> TaskOutcome<T> awaitTask(QCoro::Task<T> task, int limitMs = 20000) {
    TaskOutcome<T> outcome;
    QEventLoop loop;
    bool done = false;
    auto runner = AwaitTaskDetail::collect(std::move(task), &outcome, &loop, &done);
    if (!done) {
        QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    outcome.hung = !done;
    return outcome;
}
