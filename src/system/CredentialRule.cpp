/*
 * Tests a credential field by field, account before password, and returns the first reason to
 * refuse it.
 */
#include "CredentialRule.h"

namespace CredentialRule {
namespace {

std::optional<QString> fieldRefusal(const QString& name, const QString& value) {
    if (value.isEmpty()) {
        return QStringLiteral("the %1 is empty").arg(name);
    }
    // Tested before the conversion below, which would replace unpaired surrogates and hide them.
    if (!value.isValidUtf16()) {
        return QStringLiteral("the %1 is not valid text").arg(name);
    }
    // Counts bytes, not characters: 600 letters "é" take 1200 bytes and are refused.
    if (value.toUtf8().size() > maxBytes) {
        return QStringLiteral("the %1 is longer than %2 bytes").arg(name).arg(maxBytes);
    }
    for (const QChar c : value) {
        if (c.category() == QChar::Other_Control) {
            return QStringLiteral("the %1 contains a control character").arg(name);
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> refusal(const Credential& credential) {
    if (std::optional<QString> refused = fieldRefusal(QStringLiteral("account"), credential.user)) {
        return refused;
    }
    return fieldRefusal(QStringLiteral("password"), credential.password);
}

} // namespace CredentialRule
