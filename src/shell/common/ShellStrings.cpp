/*
 * Looks up the shell's texts by key, each function bound to a table of its own.
 */
#include "ShellStrings.h"

#include "LocalizedStrings.h"

QString ShellStrings::menuItem(const QString& key) {
    return localizedString(QStringLiteral("MenuItems"), key);
}

QString ShellStrings::common(const QString& key, const QString& english) {
    return localizedString(QStringLiteral("Localizable"), key, english);
}
