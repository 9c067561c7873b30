/*
 * Builds a one-line log description. Each field call turns its value into text through an
 * overloaded describe, add appends "name: text" to a list, and text() joins the list in braces
 * after the record name. The calls return the same object, so they chain, and fields appear in
 * call order. Text values pass through quotedForLog, which escapes and shortens them, while names
 * and nested descriptions go in as given.
 */
#include "RecordDescription.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <algorithm>

const QString RecordDescription::redacted = QStringLiteral("<redacted>");

RecordDescription::RecordDescription(QString recordName)
    : recordName_(std::move(recordName)) {}

RecordDescription& RecordDescription::add(const QString& name, const QString& text) {
    fields_.append(name + QStringLiteral(": ") + text);
    return *this;
}

namespace {
const QString none = QStringLiteral("none");

QString describe(const QString& value) {
    return quotedForLog(value);
}
QString describe(qint64 value) {
    return QString::number(value);
}
QString describe(double value) {
    // Seventeen significant digits tell any two different doubles apart; 0.1 therefore shows as
    // 0.10000000000000001.
    return QString::number(value, 'g', 17);
}
QString describe(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
QString describe(const QMap<QString, QString>& map) {
    QStringList entries;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        entries.append(quotedForLog(it.key()) + QStringLiteral(": ") + quotedForLog(it.value()));
    }
    return u'{' + entries.join(QStringLiteral(", ")) + u'}';
}
// An absent value shows as a bare none, while the text "none" keeps its quotes. The overloads for
// qint64, double and bool must stand above this template, since built-in types are looked up only
// from where it is defined.
template <typename T> QString describe(const std::optional<T>& value) {
    return value ? describe(*value) : none;
}
} // namespace

RecordDescription& RecordDescription::field(const QString& name, const QString& value) {
    return add(name, describe(value));
}
RecordDescription& RecordDescription::field(const QString& name, const std::optional<QString>& value) {
    return add(name, describe(value));
}
RecordDescription& RecordDescription::field(const QString& name, qint64 value) {
    return add(name, describe(value));
}
RecordDescription& RecordDescription::field(const QString& name, const std::optional<qint64>& value) {
    return add(name, describe(value));
}
RecordDescription& RecordDescription::field(const QString& name, double value) {
    return add(name, describe(value));
}
RecordDescription& RecordDescription::field(const QString& name, const std::optional<double>& value) {
    return add(name, describe(value));
}
RecordDescription& RecordDescription::field(const QString& name, bool value) {
    return add(name, describe(value));
}
RecordDescription& RecordDescription::field(const QString& name, const std::optional<bool>& value) {
    return add(name, describe(value));
}
RecordDescription& RecordDescription::field(const QString& name, const QMap<QString, QString>& value) {
    return add(name, describe(value));
}
RecordDescription& RecordDescription::field(const QString& name,
                                            const std::optional<QMap<QString, QString>>& value) {
    return add(name, describe(value));
}
RecordDescription& RecordDescription::nested(const QString& name, const QString& description) {
    return add(name, description);
}
// Takes no value, so the secret never enters the builder and the log cannot show whether it was
// set.
RecordDescription& RecordDescription::secret(const QString& name) {
    return add(name, redacted);
}

QString RecordDescription::text() const {
    return recordName_ + u'{' + fields_.join(QStringLiteral(", ")) + u'}';
}

QString quotedForLog(const QString& text) {
    // A long value is cut: an outside text of any length must not flood the log.
    qsizetype kept = std::min(text.size(), longestLoggedText);
    // A cut between the two halves of a surrogate pair would leave an invalid character. With a
    // high surrogate at index 255, kept drops from 256 to 255.
    if (kept < text.size() && kept > 0 && text.at(kept - 1).isHighSurrogate()) {
        --kept;
    }
    // A one-element JSON array gives the standard escaping of the text; strip the brackets.
    const QByteArray json = QJsonDocument(QJsonArray{text.left(kept)}).toJson(QJsonDocument::Compact);
    const QString quoted = QString::fromUtf8(json.mid(1, json.size() - 2));
    if (kept == text.size()) {
        return quoted;
    }
    // The marker stands outside the quotes, so it cannot be mistaken for logged text. The count is
    // in UTF-16 units: an emoji outside the basic plane counts as two.
    return quoted + QStringLiteral("...(cut, %1 characters in all)").arg(text.size());
}
