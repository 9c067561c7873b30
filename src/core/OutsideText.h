#pragma once

#include <QString>

// How a text from outside (an SSID, a device or computer name, a service name, an alert or
// geolocation field) is prepared for the screen, the tray menu and the dialogs alike: wrapped in
// first-strong isolates (U+2068 ... U+2069), so a direction control inside it cannot reorder the
// text around it, and, where one line is meant, with every control character and line or
// paragraph separator turned into a space. An empty text stays empty, so a place can still tell
// "nothing" from "something".
class OutsideText {
public:
    // One line: control characters and line breaks become spaces; then isolated.
    static QString line(const QString& text);
    // Line breaks kept (for places that wrap); isolated.
    static QString isolated(const QString& text);
    // Control characters and line or paragraph separators become spaces; nothing else changes.
    static QString flattened(const QString& text);
};
