#include "DeviceDate.h"

#include <optional>

QDateTime distantPast() {
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
}

namespace {
// Reads the text by position: the two forms are fixed-width up to the zone.
class DateText {
public:
    explicit DateText(QStringView text)
        : text_(text) {}

    // The number of count ASCII digits at position, or -1.
    int digits(qsizetype position, qsizetype count) const {
        if (position + count > text_.size()) {
            return -1;
        }
        int value = 0;
        for (qsizetype i = position; i < position + count; ++i) {
            const char16_t c = text_[i].unicode();
            if (c < u'0' || c > u'9') {
                return -1;
            }
            value = value * 10 + (c - u'0');
        }
        return value;
    }
    bool has(qsizetype position, char16_t c) const { return position < text_.size() && text_[position] == c; }
    qsizetype size() const { return text_.size(); }

private:
    QStringView text_;
};

// "yyyy-MM-ddTHH:mm:ss" at the start; the fields, or none when they are not there.
struct Fields {
    int year, month, day, hour, minute, second;
};
std::optional<Fields> readFields(const DateText& t) {
    const Fields f{t.digits(0, 4),  t.digits(5, 2),  t.digits(8, 2),
                   t.digits(11, 2), t.digits(14, 2), t.digits(17, 2)};
    if (f.year < 0 || f.month < 0 || f.day < 0 || f.hour < 0 || f.minute < 0 || f.second < 0 ||
        !t.has(4, u'-') || !t.has(7, u'-') || !t.has(10, u'T') || !t.has(13, u':') || !t.has(16, u':')) {
        return std::nullopt;
    }
    return f;
}

// The zone from position to the end, as seconds ahead of UTC: "Z", or a sign and two digits of
// hours followed by (withColon) ":mm" or (without) optionally "mm". Hours beyond 23 or minutes
// beyond 59 are refused.
std::optional<int> readZone(const DateText& t, qsizetype position, bool withColon) {
    const qsizetype left = t.size() - position;
    if (left == 1 && t.has(position, u'Z')) {
        return 0;
    }
    const bool negative = t.has(position, u'-');
    if (!negative && !t.has(position, u'+')) {
        return std::nullopt;
    }
    const int hours = t.digits(position + 1, 2);
    int minutes = 0;
    if (withColon) {
        if (left != 6 || !t.has(position + 3, u':')) {
            return std::nullopt;
        }
        minutes = t.digits(position + 4, 2);
    } else if (left == 5) {
        minutes = t.digits(position + 3, 2);
    } else if (left != 3) {
        return std::nullopt;
    }
    if (hours < 0 || minutes < 0 || hours > 23 || minutes > 59) {
        return std::nullopt;
    }
    const int seconds = hours * 3600 + minutes * 60;
    return negative ? -seconds : seconds;
}

QDateTime build(const Fields& f, int milliseconds, int offsetSeconds) {
    if (!QDate::isValid(f.year, f.month, f.day) ||
        !QTime::isValid(f.hour, f.minute, f.second, milliseconds)) {
        return {};
    }
    constexpr qint64 unixEpochDay = 2440588; // Julian day of 1970-01-01
    const qint64 days = QDate(f.year, f.month, f.day).toJulianDay() - unixEpochDay;
    const qint64 msecs = days * 86400000 + ((f.hour * 60 + f.minute) * 60 + f.second) * qint64(1000) +
                         milliseconds - offsetSeconds * qint64(1000);
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
}

// "yyyy-MM-ddTHH:mm:ss.ffffff" and a zone "Z", "+hh" or "+hhmm"; QDateTime keeps milliseconds,
// so the microseconds are cut to them.
QDateTime readFractional(const DateText& t) {
    const auto fields = readFields(t);
    const int micros = t.digits(20, 6);
    if (!fields || !t.has(19, u'.') || micros < 0) {
        return {};
    }
    const auto offset = readZone(t, 26, false);
    return offset ? build(*fields, micros / 1000, *offset) : QDateTime();
}

// "yyyy-MM-ddTHH:mm:ss" and a zone "Z" or "+hh:mm".
QDateTime readInternet(const DateText& t) {
    const auto fields = readFields(t);
    if (!fields) {
        return {};
    }
    const auto offset = readZone(t, 19, true);
    return offset ? build(*fields, 0, *offset) : QDateTime();
}
} // namespace

QDateTime parseDeviceDate(const QString& text) {
    const DateText t(text);
    for (const auto read : {readFractional, readInternet}) {
        const QDateTime date = read(t);
        if (date.isValid()) {
            return date;
        }
    }
    return distantPast();
}

QDateTime adding(const QDateTime& date, CalendarComponent component, qint64 value) {
    switch (component) {
    case CalendarComponent::second:
        return date.addSecs(value);
    case CalendarComponent::minute:
        return date.addSecs(value * 60);
    case CalendarComponent::hour:
        return date.addSecs(value * 3600);
    case CalendarComponent::day:
        break;
    }
    return date.toLocalTime().addDays(value);
}

QString timeAgoText(const QDateTime& date, const QDateTime& now) {
    const qint64 seconds = date.msecsTo(now) / 1000;
    if (seconds >= 86400) {
        return QString::number(seconds / 86400) + QStringLiteral("d ago");
    }
    if (seconds >= 3600) {
        return QString::number(seconds / 3600) + QStringLiteral("hr ago");
    }
    if (seconds >= 60) {
        return QString::number(seconds / 60) + QStringLiteral("m ago");
    }
    if (seconds >= 1) {
        return QString::number(seconds) + QStringLiteral("s ago");
    }
    return QStringLiteral("Just now");
}
