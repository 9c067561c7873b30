#pragma once

#include <QByteArray>
#include <QString>

// The rows of the app's open menu, read through Qt's accessibility interface: what AT-SPI would
// show of them, had Qt not left popup windows out of the application's accessible children.
namespace MenuRows {
// Where to click the row of an open menu whose accessible name's first line, without direction
// isolates, matches `pattern` (a regular expression matching the whole line): "<x> <y>" on the
// screen, the middle of the row, once sure that the row is what is there. Otherwise one line saying what was
// found instead: "no open menu", "no row <pattern> (rows: ...)", "elsewhere: ...".
QByteArray locate(const QString& pattern);
} // namespace MenuRows
