/*
 * Decides whether a network name shows nothing, stopping at the first visible code point.
 */
#include "NamelessSsid.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

namespace {
bool isInvisible(UChar32 c) {
    switch (u_charType(c)) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SPACE_SEPARATOR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
        return true;
    default:
        // Catches what the categories miss: the Hangul filler U+3164 is a letter by category but
        // default-ignorable.
        return u_isUWhiteSpace(c) || u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
    }
}
} // namespace

bool isNamelessSsid(const QString& ssid) {
    const auto* units = reinterpret_cast<const UChar*>(ssid.utf16());
    const qsizetype length = ssid.size();
    for (qsizetype i = 0; i < length;) {
        UChar32 c;
        // Advances i by one or two units, so a surrogate pair is judged as one character.
        U16_NEXT(units, i, length, c);
        if (!isInvisible(c)) {
            return false;
        }
    }
    return true;
}
