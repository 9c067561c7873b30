#pragma once

#include <QByteArray>
#include <QString>

// The texts a Qt Quick window of the app shows, read in the app: the plain texts of the screens are
// not on the accessibility bus, and the tour checks them (a list's rows) and points at them.
namespace WindowTexts {
// Every shown text (a visible Qt Quick Text) of the app's shown window whose title matches `title`
// (a regular expression matching the whole title), in the window's item order: one line each,
// "<x> <y> <text as a JSON string>", x and y the screen point in the middle of the text, which may
// lie beyond the window for a text scrolled out of it. Otherwise one line: "no window <title>".
QByteArray list(const QString& title);
} // namespace WindowTexts
