#include "YorvAPIError.h"

#include "LocalizedStrings.h"

YorvAPIError::YorvAPIError(QString id, QString errorCode, int httpCode, bool critical, bool ignorable)
    : id(std::move(id))
    , errorCode(std::move(errorCode))
    , httpCode(httpCode)
    , critical(critical)
    , ignorable(ignorable) {}

QString YorvAPIError::localizedErrorMessage() const {
    // A row without a text shows its id. The code is one word: a non-breaking hyphen keeps a
    // wrapped message from breaking it ("A-" at a line's end, "USR2003" on the next).
    QString code = errorCode;
    code.replace(u'-', QChar(0x2011));
    return localizedString(QStringLiteral("APIErrorMessages"), id) + QStringLiteral(" (") + code + u')';
}
