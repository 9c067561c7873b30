#include "YorvAPIError.h"

#include "LocalizedStrings.h"

YorvAPIError::YorvAPIError(QString id, QString errorCode, int httpCode, bool critical, bool ignorable)
    : id(std::move(id))
    , errorCode(std::move(errorCode))
    , httpCode(httpCode)
    , critical(critical)
    , ignorable(ignorable) {}

QString YorvAPIError::localizedErrorMessage() const {
    // A row without a text shows its id.
    return localizedString(QStringLiteral("APIErrorMessages"), id) + QStringLiteral(" (") + errorCode + u')';
}
