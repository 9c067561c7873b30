#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>

#include <optional>

// A request ready to send: the network request with its header fields, the method, the body and
// the time-out. Built by APIRequest::urlRequest().
struct URLRequest {
    // Who answers: the Orbel (its pinned certificate, its session cookie) or an outside public
    // service (certificates checked against the system's authorities, no cookies sent or kept).
    enum class Destination { orbel, publicService };

    QNetworkRequest request;
    QByteArray method;
    std::optional<QByteArray> body;
    double timeoutInterval = 30; // seconds without progress before the request times out
    Destination destination = Destination::orbel;

    // Adds a header field; a name already present gets the new value joined with a comma.
    void addValue(const QByteArray& value, const QByteArray& name);

    // "GET https://host/path", as log lines show a request. Never holds the body.
    QString description() const;
};
