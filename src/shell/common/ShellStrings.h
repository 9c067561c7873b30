#pragma once

#include <QString>

// The shell's texts: the status menu's table "MenuItems" and the common texts of the default
// table "Localizable", where the code supplies the English form of a key the table lacks.
namespace ShellStrings {
QString menuItem(const QString& key);
QString common(const QString& key, const QString& english);
} // namespace ShellStrings
