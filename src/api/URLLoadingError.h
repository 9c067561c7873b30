#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QString>

#include <exception>

// A transport failure as the network layer reports it, before the request layer translates it
// (handleRequestError). A time-out of the request's own interval is reported as TimeoutError,
// a certificate refused by the pin as SslHandshakeFailedError.
class URLLoadingError : public std::exception {
public:
    URLLoadingError(QNetworkReply::NetworkError code, QString errorString);

    QNetworkReply::NetworkError code() const { return code_; }
    const QString& errorString() const { return errorString_; }
    const char* what() const noexcept override { return what_.constData(); }

private:
    QNetworkReply::NetworkError code_;
    QString errorString_;
    QByteArray what_;
};
