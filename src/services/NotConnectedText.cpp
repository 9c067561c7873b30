/*
 * Holds the text in a function static, so later calls skip the string table.
 */
#include "NotConnectedText.h"

#include "LocalizedStrings.h"

QString notConnectedText() {
    static const QString text = localizedString(QStringLiteral("Localizable"), QStringLiteral("notConnected"),
                                                QStringLiteral("Not Connected"));
    return text;
}
