#include "DeviceDate.h"

#include <QRegularExpression>

QDateTime distantPast() {
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
}

namespace {
// Date and time fields of both forms; the zone is read by zoneOffset.
QDateTime build(const QRegularExpressionMatch& m, int milliseconds, int offsetSeconds) {
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), milliseconds);
    if (!date.isValid() || !time.isValid()) {
        return {};
    }
    return QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds).toUTC();
}

// "Z", "+hh", "+hhmm" or "+hh:mm" as seconds ahead of UTC; hours beyond 23 or minutes beyond 59 are refused.
std::optional<int> zoneOffset(const QString& zone) {
    if (zone == QLatin1String("Z")) {
        return 0;
    }
    const QString digits = zone.mid(1).remove(u':');
    const int hours = digits.left(2).toInt();
    const int minutes = digits.size() > 2 ? digits.mid(2).toInt() : 0;
    if (hours > 23 || minutes > 59) {
        return std::nullopt;
    }
    const int seconds = hours * 3600 + minutes * 60;
    return zone.startsWith(u'-') ? -seconds : seconds;
}

QDateTime readFractional(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})\.(\d{6})(Z|[+-]\d{2}(?:\d{2})?)$)"));
    const auto m = pattern.match(text);
    if (!m.hasMatch()) {
        return {};
    }
    const auto offset = zoneOffset(m.captured(8));
    // QDateTime keeps milliseconds: the microseconds are cut to them.
    return offset ? build(m, m.captured(7).left(3).toInt(), *offset) : QDateTime();
}

QDateTime readInternet(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(Z|[+-]\d{2}:\d{2})$)"));
    const auto m = pattern.match(text);
    if (!m.hasMatch()) {
        return {};
    }
    const auto offset = zoneOffset(m.captured(7));
    return offset ? build(m, 0, *offset) : QDateTime();
}
} // namespace

QDateTime parseDeviceDate(const QString& text) {
    for (const auto read : {readFractional, readInternet}) {
        const QDateTime date = read(text);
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
