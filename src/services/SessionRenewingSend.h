#pragma once

#include "NetworkingError.h"

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>

// Sends a request with session `sentWith` and hands its failure to `answer` (a session
// renewal's): sent once more when the answer is true, none when it is false (signed out); what
// the answer throws reaches the caller. `answer` is called only while `owner` lives; an owner gone
// during the answer cancels the request.
template <typename T>
QCoro::Task<std::optional<T>>
sendRenewingSession(const QObject* owner, quint64 sentWith, std::function<QCoro::Task<T>()> send,
                    std::function<QCoro::Task<bool>(std::exception_ptr, quint64)> answer) {
    const QPointer<const QObject> alive(owner);
    std::exception_ptr failure;
    try {
        co_return co_await send();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive) {
        std::rethrow_exception(failure);
    }
    QCoro::Task<bool> answering = answer(failure, sentWith); // not a temporary of the co_await (g++ 12)
    if (!co_await std::move(answering)) {
        co_return std::nullopt;
    }
    if (!alive) {
        throw NetworkingError::cancelled();
    }
    // Sent once more: a second failure, a refusal too, reaches the caller.
    co_return co_await send();
}

// A request without a value, as one that gives true once it succeeded (for sendRenewingSession).
inline QCoro::Task<bool> succeeded(std::function<QCoro::Task<void>()> send) {
    co_await send();
    co_return true;
}
