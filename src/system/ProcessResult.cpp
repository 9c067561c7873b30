/*
 * Converts to QString before asking for errors, because the decoder works only during that
 * conversion.
 */
#include "ProcessResult.h"

#include <QStringDecoder>

QString ProcessResult::text() const {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(standardOutput);
    if (decoder.hasError()) {
        return {};
    }
    return text;
}
