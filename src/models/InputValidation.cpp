/*
 * Checks e-mail addresses and computer names against anchored patterns, each compiled once on
 * first use and then kept.
 */
#include "InputValidation.h"

#include <QRegularExpression>

namespace {
bool matchesWhole(const QRegularExpression& pattern, const QString& text) {
    return pattern.match(text).hasMatch();
}
} // namespace

bool isValidEmail(const QString& text) {
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral(R"([A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,64})")));
    return matchesWhole(pattern, text);
}

bool isValidDeviceName(const QString& text) {
    // The first alternative admits a single character; the second needs two ends around 0 to 43
    // inner characters, giving 2 to 45.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral(R"(^[a-zA-Z0-9]$|^[a-zA-Z0-9][a-zA-Z0-9_\-@. ]{0,43}[a-zA-Z0-9]$)")));
    return matchesWhole(pattern, text);
}
