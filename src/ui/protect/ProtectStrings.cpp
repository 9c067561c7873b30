#include "ProtectStrings.h"

#include "LocalizedStrings.h"

QString ProtectStrings::text(const QString& key) {
    return localizedString(QStringLiteral("Protection"), key);
}
