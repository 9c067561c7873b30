#include "URLLoadingError.h"

#include <QMetaEnum>

URLLoadingError::URLLoadingError(QNetworkReply::NetworkError code, QString errorString)
    : code_(code)
    , errorString_(std::move(errorString)) {
    const char* name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(code);
    what_ = QStringLiteral("URLLoadingError.%1(%2)")
                .arg(name ? QString::fromLatin1(name) : QString::number(int(code)), errorString_)
                .toUtf8();
}
