#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>

#include <optional>

// A request ready to send: the network request with its header fields, the method, the body and
// the time-out. Built by APIRequest::urlRequest().
struct URLRequest {
    // Who answers: the Orbel (its pinned certificate, its session cookie); an address probed for
    // an Orbel (any certificate accepted, nothing pinned, no cookies sent or kept, on connections
    // of its own); or an outside public service (certificates checked against the system's
    // authorities, no cookies sent or kept).
    enum class Destination { orbel, orbelProbe, publicService };

    // The largest reply body read; a longer one is not buffered and fails to decode.
    static constexpr qint64 orbelReplyLimit = 8 * 1024 * 1024;
    static constexpr qint64 publicServiceReplyLimit = 1024 * 1024;

    QNetworkRequest request;
    QByteArray method;
    std::optional<QByteArray> body;
    double timeoutInterval = 30; // seconds without progress before the request times out
    // A request fails as timed out after this many times its time-out in all, however steadily
    // its bytes arrive: the time-out alone restarts at every byte, so a peer that trickles one
    // byte at a time would hold the request open for ever.
    static constexpr int wholeRequestDeadlineFactor = 4;
    Destination destination = Destination::orbel;
    // None: the destination's limit (orbelReplyLimit, or publicServiceReplyLimit).
    std::optional<qint64> maxReplyBytes;
    // A 401 reply is this request's ordinary answer, not a failure: the session check's "not
    // signed in". It is still thrown as `unauthorized`, but logged as information.
    bool unauthorizedIsOrdinary = false;

    qint64 replyLimit() const;

    // Adds a header field; a name already present gets the new value joined with a comma.
    void addValue(const QByteArray& value, const QByteArray& name);

    // "GET https://host/path", as log lines show a request: an address longer than 512 characters
    // is cut there. Never holds the body.
    QString description() const;
};
