#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

// The HTTP reply of a request: its status code and header fields.
struct HTTPResponse {
    int statusCode = 0;
    QList<QPair<QByteArray, QByteArray>> headerFields;
    // The status line's text ("Service Unavailable"), as the server sent it; may be empty.
    QByteArray reasonPhrase;

    // Header names compare without regard to letter case.
    bool hasHeader(const QByteArray& name) const;
    QByteArray value(const QByteArray& name) const;
};
