#include "OutsideText.h"

namespace {
constexpr QChar firstStrongIsolate(0x2068);
constexpr QChar popDirectionalIsolate(0x2069);

bool breaksLine(QChar c) {
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}
} // namespace

QString OutsideText::flattened(const QString& text) {
    QString flat = text;
    for (QChar& c : flat) {
        if (breaksLine(c)) {
            c = u' ';
        }
    }
    return flat;
}

QString OutsideText::line(const QString& text) {
    return isolated(flattened(text));
}

QString OutsideText::isolated(const QString& text) {
    if (text.isEmpty()) {
        return text;
    }
    return firstStrongIsolate + text + popDirectionalIsolate;
}
