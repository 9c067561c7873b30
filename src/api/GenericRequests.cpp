#include "GenericRequests.h"

#include "DebugManager.h"
#include "NetworkingError.h"
#include "OrbelTrust.h"
#include "SingleSendBody.h"
#include "TaskCancelledError.h"
#include "URLLoadingError.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {
using GenericRequestsDetail::FetchKind;
using GenericRequestsDetail::RawReply;

void log(LogLevel level, const QString& message, const char* operation, int line) {
    DebugManager::shared().write(level, message, "GenericRequests.cpp", line, operation);
}

const char* operationName(FetchKind kind) {
    return kind == FetchKind::typed ? "fetch" : "fetchEmpty";
}

struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};
using ReplyPointer = std::unique_ptr<QNetworkReply, DeleteLater>;

// Network-layer failures (connection and proxy errors); higher codes come with an HTTP status. A
// request sent once (SingleSendBody) whose connection dropped before any reply fails with
// ContentReSendError and no status: the connection was lost. (After a 307 or 308 it fails the
// same way, with the status, which is then the outcome.)
bool isTransportError(const QNetworkReply& reply) {
    const QNetworkReply::NetworkError error = reply.error();
    if (error == QNetworkReply::ContentReSendError) {
        return !reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    }
    return error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}

// GET and HEAD may be sent again by the network stack after a dropped connection; every other
// method goes out once per call, with a body that cannot be sent a second time (SingleSendBody),
// and a dropped connection fails it.
QNetworkReply* start(QNetworkAccessManager& manager, QNetworkRequest request, const QByteArray& method,
                     const std::optional<QByteArray>& body) {
    if (!body) {
        if (method == "GET") {
            return manager.get(request);
        }
        if (method == "HEAD") {
            return manager.head(request);
        }
    }
    return sendOnce(manager, std::move(request), method, body.value_or(QByteArray()));
}

QNetworkRequest networkRequestFor(const URLRequest& request) {
    QNetworkRequest networkRequest = request.request;
    // No redirect is followed: one to another origin would carry the cookie and, on 307 and 308,
    // the body (a password) to a server nobody chose, and Qt resends a body unreliably even
    // within the origin. A redirect reply is a status like any other that is not a success.
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                QNetworkRequest::ManualRedirectPolicy);
    expireIdleConnectionSoon(networkRequest);
    switch (request.destination) {
    case URLRequest::Destination::orbel:
    case URLRequest::Destination::orbelProbe:
        OrbelTrust::prepare(networkRequest);
        break;
    case URLRequest::Destination::publicService:
        break;
    }
    if (request.destination != URLRequest::Destination::orbel) {
        networkRequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        networkRequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    }
    return networkRequest;
}

std::function<void(const URLRequest&)>& sendObserver() {
    static std::function<void(const URLRequest&)> observer;
    return observer;
}

// The reply's body as it arrives, read out of the reply at once into one buffer, and the transfer
// ended as soon as the body is known to be longer than the limit (by its announced length, or by
// what has arrived), so that the rest is neither waited for nor buffered.
//
// Why the body is not left in the reply until the end: the network stack hands it over in blocks
// whose allocations are rounded up to the next power of two, and TLS records are 16 KiB, so the
// blocks a reply keeps take about twice the body's size. One buffer that grows by reallocation
// keeps only the bytes written resident. And the reply's own buffer is bounded
// (replyReadBufferBytes): unbounded, the network thread runs megabytes ahead of the checks here.
// Shared with the reply's connections: the reply is deleted later than the transfer ends and may
// still report in between.
struct ArrivingBody {
    QByteArray bytes;
    bool oversized = false;
};

void refuse(QNetworkReply& reply, ArrivingBody& body) {
    body.oversized = true;
    body.bytes = QByteArray();
    reply.abort();
}

// Moves what has arrived from the reply to the body; never more than one byte past the limit.
void takeArrived(QNetworkReply& reply, ArrivingBody& body, qint64 limit) {
    while (!body.oversized && reply.bytesAvailable() > 0) {
        const qint64 size = body.bytes.size();
        const qint64 wanted = std::min(reply.bytesAvailable(), limit + 1 - size);
        body.bytes.resize(size + wanted);
        const qint64 read = reply.read(body.bytes.data() + size, wanted);
        body.bytes.resize(size + std::max<qint64>(read, 0));
        if (body.bytes.size() > limit) {
            refuse(reply, body);
        } else if (read <= 0) {
            break;
        }
    }
}

constexpr qint64 replyReadBufferBytes = 256 * 1024;

std::shared_ptr<ArrivingBody> collectBody(QNetworkReply* reply, qint64 limit) {
    auto body = std::make_shared<ArrivingBody>();
    reply->setReadBufferSize(replyReadBufferBytes);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, limit, body] {
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        if (!body->oversized && announced.isValid() && announced.toLongLong() > limit) {
            refuse(*reply, *body);
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply,
                     [reply, limit, body] { takeArrived(*reply, *body, limit); });
    return body;
}

// One transfer: sends, waits for the whole reply under the request's time-out (restarted by
// progress) and its whole-request deadline, and sorts the outcome. Throws URLLoadingError,
// NetworkingError or the pin's refusal.
QCoro::Task<RawReply> transfer(URLRequest request, FetchKind kind) {
    QElapsedTimer clock;
    clock.start();
    if (sendObserver()) {
        sendObserver()(request);
    }
    QNetworkAccessManager& manager = request.destination == URLRequest::Destination::orbelProbe
                                         ? sharedProbeNetworkAccessManager()
                                         : sharedNetworkAccessManager();
    ReplyPointer reply(start(manager, networkRequestFor(request), request.method, request.body));
    switch (request.destination) {
    case URLRequest::Destination::orbel:
        OrbelTrust::apply(reply.get());
        break;
    case URLRequest::Destination::orbelProbe:
        OrbelTrust::applyToProbe(reply.get());
        break;
    case URLRequest::Destination::publicService:
        break;
    }
    const std::shared_ptr<ArrivingBody> body = collectBody(reply.get(), request.replyLimit());
    // Why the request timed out, once it has.
    std::optional<QString> timedOut;
    const auto timeOut = [&timedOut, raw = reply.get()](QString why) {
        timedOut = std::move(why);
        raw->abort();
    };
    const auto timeoutInterval = std::chrono::milliseconds(qint64(request.timeoutInterval * 1000));
    // The time without progress is the server's silence, not this thread's: where the timer fires
    // a second late or more (or an interval, where that is shorter), this thread was held up (a
    // loaded machine), and what came meanwhile waits behind it; the timer runs once more, so that it
    // is looked at first.
    QElapsedTimer sinceProgress;
    bool heldUpOnce = false;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setInterval(timeoutInterval);
    QObject::connect(&timer, &QTimer::timeout, reply.get(),
                     [timeOut, &timer, &sinceProgress, &heldUpOnce, timeoutInterval] {
                         const qint64 late = sinceProgress.elapsed() - timeoutInterval.count();
                         if (!heldUpOnce && late >= std::min<qint64>(1000, timeoutInterval.count())) {
                             heldUpOnce = true;
                             timer.start();
                             return;
                         }
                         timeOut(QStringLiteral("The request timed out."));
                     });
    const auto restart = [&timer, &sinceProgress, &heldUpOnce] {
        sinceProgress.start();
        heldUpOnce = false;
        timer.start();
    };
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &timer, restart);
    QObject::connect(reply.get(), &QNetworkReply::uploadProgress, &timer, restart);
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setInterval(timeoutInterval * URLRequest::wholeRequestDeadlineFactor);
    QObject::connect(&deadline, &QTimer::timeout, reply.get(), [timeOut, &deadline] {
        timeOut(QStringLiteral("The request timed out: it did not end within %1 s.")
                    .arg(double(deadline.interval()) / 1000));
    });
    restart();
    deadline.start();
    co_await reply.get();
    timer.stop();
    deadline.stop();
    takeArrived(*reply, *body, request.replyLimit());

    if (timedOut) {
        throw URLLoadingError(QNetworkReply::TimeoutError, *timedOut);
    }
    if (const std::exception_ptr refusal = OrbelTrust::refusalOf(reply.get())) {
        std::rethrow_exception(refusal);
    }
    if (isTransportError(*reply) && !body->oversized) {
        throw URLLoadingError(reply->error(), reply->errorString());
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        const QString message = QStringLiteral("Unknown http response: ") + reply->errorString() +
                                QStringLiteral(" for request: ") + request.description();
        if (kind == FetchKind::typed) {
            log(LogLevel::warning, message, operationName(kind), __LINE__);
            throw NetworkingError::unknown(
                QStringLiteral("An error has occurred. An unknown HTTP response was provided by the device"));
        }
        log(LogLevel::info, message, operationName(kind), __LINE__);
        throw NetworkingError::unknown(
            QStringLiteral("An error has occurred: Unknown HTTP response was provided by the device"));
    }
    if (status.toInt() == 401) {
        throw NetworkingError::unauthorized();
    }
    RawReply raw;
    if (body->oversized) {
        raw.bodyRefused = QStringLiteral("The reply is longer than %1 bytes").arg(request.replyLimit());
    } else {
        raw.body = std::move(body->bytes);
    }
    raw.duration = double(clock.nsecsElapsed()) / 1e9;
    raw.response.statusCode = status.toInt();
    raw.response.headerFields = reply->rawHeaderPairs();
    raw.response.reasonPhrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    raw.requestMethod =
        request.method.isEmpty() ? QStringLiteral("Unknown") : QString::fromLatin1(request.method);
    raw.url = request.request.url().isEmpty() ? QStringLiteral("Unknown")
                                              : request.request.url().toString(QUrl::FullyEncoded);
    co_return raw;
}
} // namespace

QNetworkAccessManager& sharedNetworkAccessManager() {
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        // Owned by the application; its default cookie jar keeps the Orbel's session in memory
        // only. Removed while the application still stands, so its connections close cleanly.
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        qAddPostRoutine([] { delete manager.data(); });
    }
    return *manager;
}

void forgetCookies() {
    QNetworkAccessManager& manager = sharedNetworkAccessManager();
    // The manager deletes the jar it replaces (its child).
    manager.setCookieJar(new QNetworkCookieJar(&manager));
}

QNetworkAccessManager& sharedProbeNetworkAccessManager() {
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        qAddPostRoutine([] { delete manager.data(); });
    }
    return *manager;
}

std::exception_ptr handleRequestError(const std::exception_ptr& error, const URLRequest& request) {
    try {
        std::rethrow_exception(error);
    } catch (const URLLoadingError& loadingError) {
        log(LogLevel::error,
            QStringLiteral("Failed request ") + request.description() + QStringLiteral(": ") +
                QString::fromUtf8(loadingError.what()),
            "handleRequestError", __LINE__);
        switch (loadingError.code()) {
        case QNetworkReply::TimeoutError:
            return std::make_exception_ptr(NetworkingError::timedOut());
        case QNetworkReply::RemoteHostClosedError:
        case QNetworkReply::ContentReSendError: // the connection dropped before the reply
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::UnknownNetworkError:
            return std::make_exception_ptr(NetworkingError::unreachable());
        case QNetworkReply::OperationCanceledError:
            return std::make_exception_ptr(TaskCancelledError());
        default:
            return std::make_exception_ptr(NetworkingError::unknown(
                QStringLiteral("An unknown error has occurred: ") + loadingError.errorString()));
        }
    } catch (const std::exception& other) {
        const auto* networking = dynamic_cast<const NetworkingError*>(&other);
        if (request.unauthorizedIsOrdinary && networking &&
            networking->kind() == NetworkingError::Kind::unauthorized) {
            log(LogLevel::info, request.description() + QStringLiteral(": not signed in (401)"),
                "handleRequestError", __LINE__);
        } else {
            log(LogLevel::error,
                QStringLiteral("Failed request ") + request.description() + QStringLiteral(": ") +
                    QString::fromUtf8(other.what()),
                "handleRequestError", __LINE__);
        }
    } catch (...) {
        log(LogLevel::error,
            QStringLiteral("Failed request ") + request.description() + QStringLiteral(": unknown"),
            "handleRequestError", __LINE__);
    }
    return error;
}

namespace GenericRequestsDetail {
QCoro::Task<RawReply> send(URLRequest request, FetchKind kind) {
    std::exception_ptr failure;
    try {
        co_return co_await transfer(request, kind);
    } catch (...) {
        failure = std::current_exception();
    }
    std::rethrow_exception(handleRequestError(failure, request));
}

void logResponse(const QString& description, FetchKind kind) {
    log(LogLevel::info, description, operationName(kind), __LINE__);
}

void setSendObserver(std::function<void(const URLRequest&)> observer) {
    sendObserver() = std::move(observer);
}

QString describeDecodingFailure(const std::exception& error) {
    return QStringLiteral("Decoding failed: ") + QString::fromUtf8(error.what());
}
} // namespace GenericRequestsDetail

QCoro::Task<APIResponse<int>> fetchEmpty(URLRequest request) {
    using namespace GenericRequestsDetail;
    const RawReply raw = co_await send(std::move(request), FetchKind::empty);
    const bool success = successStatusCodes.contains(raw.response.statusCode);
    APIResponseResult<int> result = APIResponseResult<int>::failure();
    if (success && raw.bodyRefused) {
        result = APIResponseResult<int>::failure(*raw.bodyRefused);
    } else if (success) {
        result = APIResponseResult<int>::success(1);
    }
    APIResponse<int> response{raw.requestMethod, raw.duration, raw.url,
                              std::move(result), raw.response, QStringLiteral("1")};
    logResponse(response.logDescription(), FetchKind::empty);
    co_return response;
}
