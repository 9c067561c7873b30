#pragma once

#include "APIResponse.h"
#include "URLRequest.h"
#include "WireRecord.h"

#include <QCoroTask>
#include <QList>

#include <functional>

#include <exception>

class QNetworkAccessManager;

// The fetch pipeline: every request of the REST client, to the Orbel and to the geolocation
// service alike, goes through fetch or fetchEmpty on one process-wide network access manager
// (main thread; cookies in memory only).
//
// Outcomes: a thrown NetworkingError (transport failure, a reply that is not HTTP, status 401),
// a thrown TaskCancelledError (the transfer was aborted), or a returned APIResponse whose result
// is success (status 200, 201, 202 or 204 and, for fetch, a body that decodes) or failure (any
// other status, or a body that does not decode).

QNetworkAccessManager& sharedNetworkAccessManager();
// Drops every cookie of the shared manager: the Orbel's session is gone for this client.
void forgetCookies();
// The discovery probes' own manager: their connections, which may have accepted any
// certificate, are never reused by an Orbel request, and it keeps no cookies.
QNetworkAccessManager& sharedProbeNetworkAccessManager();

inline const QList<int> successStatusCodes{200, 201, 202, 204};

// Logs the error (at the error level; a 401 that is the request's ordinary answer as information)
// and returns the error to throw in its place: a URLLoadingError becomes the
// NetworkingError of its code (or TaskCancelledError for a cancelled transfer); any other error
// is returned unchanged.
std::exception_ptr handleRequestError(const std::exception_ptr& error, const URLRequest& request);

namespace GenericRequestsDetail {
enum class FetchKind { typed, empty };

struct RawReply {
    HTTPResponse response;
    QByteArray body;
    // Why the body was not read (it was longer than the request's limit); none when it was.
    std::optional<QString> bodyRefused;
    QString requestMethod;
    QString url;
    double duration = 0;
};

// Sends and waits for the whole reply; throws as described above, after handleRequestError.
QCoro::Task<RawReply> send(URLRequest request, FetchKind kind);
void logResponse(const QString& description, FetchKind kind);
QString describeDecodingFailure(const std::exception& error);

// Called with each request just before it is sent; for tests that check what operations send.
void setSendObserver(std::function<void(const URLRequest&)> observer);

template <typename T> struct ReplyCoding;

template <WireRecord T> struct ReplyCoding<T> {
    static T decode(const QByteArray& body) { return T::decode(JsonReader::parse(body)); }
    static QString describe(const T& value) { return value.toLogString(); }
};

template <WireRecord T> struct ReplyCoding<QList<T>> {
    static QList<T> decode(const QByteArray& body) {
        return decodeRecordList<T>(JsonReader::parseArray(body));
    }
    static QString describe(const QList<T>& value) { return describeRecordList(value); }
};
} // namespace GenericRequestsDetail

// The reply types fetch decodes: a wire record or a list of them.
template <typename T>
concept DecodableReply = requires(const QByteArray& body, const T& value) {
    { GenericRequestsDetail::ReplyCoding<T>::decode(body) } -> std::same_as<T>;
    { GenericRequestsDetail::ReplyCoding<T>::describe(value) } -> std::convertible_to<QString>;
};

// Sends the request and decodes a success status's body as T.
template <DecodableReply T> QCoro::Task<APIResponse<T>> fetch(URLRequest request) {
    using namespace GenericRequestsDetail;
    const RawReply raw = co_await send(std::move(request), FetchKind::typed);
    std::optional<APIResponseResult<T>> result;
    QString valueDescription;
    if (successStatusCodes.contains(raw.response.statusCode) && raw.bodyRefused) {
        result = APIResponseResult<T>::failure(*raw.bodyRefused);
    } else if (successStatusCodes.contains(raw.response.statusCode)) {
        try {
            T value = ReplyCoding<T>::decode(raw.body);
            valueDescription = ReplyCoding<T>::describe(value);
            result = APIResponseResult<T>::success(std::move(value));
        } catch (const std::exception& error) {
            result = APIResponseResult<T>::failure(describeDecodingFailure(error));
        }
    } else {
        result = APIResponseResult<T>::failure();
    }
    APIResponse<T> response{raw.requestMethod,  raw.duration, raw.url,
                            std::move(*result), raw.response, std::move(valueDescription)};
    logResponse(response.logDescription(), FetchKind::typed);
    co_return response;
}

// Sends the request without looking at the reply's body: a success status gives success carrying 1.
QCoro::Task<APIResponse<int>> fetchEmpty(URLRequest request);
