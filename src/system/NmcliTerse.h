#pragma once

#include <QString>
#include <QStringList>

// NetworkManager's command-line tool in terse mode (-t, -g) separates fields with ":" and escapes
// a colon inside a value as "\:" and a backslash as "\\".
namespace NmcliTerse {

// The fields of one terse line, unescaped.
QStringList splitFields(const QString& line);
// One value printed alone (-g with one field), unescaped.
QString unescape(const QString& value);

} // namespace NmcliTerse
