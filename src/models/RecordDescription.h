#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// Builds the short text under which a record is logged, e.g.
//   APIActivation{id: "42", password: <redacted>}
// Secrets never appear: a secret field always shows "<redacted>", present or not.
class RecordDescription {
public:
    explicit RecordDescription(QString recordName);

    RecordDescription& field(const QString& name, const QString& value);
    RecordDescription& field(const QString& name, const std::optional<QString>& value);
    RecordDescription& field(const QString& name, qint64 value);
    RecordDescription& field(const QString& name, const std::optional<qint64>& value);
    RecordDescription& field(const QString& name, double value);
    RecordDescription& field(const QString& name, const std::optional<double>& value);
    RecordDescription& field(const QString& name, bool value);
    RecordDescription& field(const QString& name, const std::optional<bool>& value);
    RecordDescription& field(const QString& name, const QMap<QString, QString>& value);
    RecordDescription& field(const QString& name, const std::optional<QMap<QString, QString>>& value);
    // A nested record or list, already described.
    RecordDescription& nested(const QString& name, const QString& description);
    RecordDescription& secret(const QString& name);

    QString text() const;

    static const QString redacted;

private:
    RecordDescription& add(const QString& name, const QString& text);

    QString recordName_;
    QStringList fields_;
};

// Quotes a text for a log line: JSON-style escaping, so control characters and quotes in
// outside text cannot forge log lines. A text longer than longestLoggedText is cut there, and the
// line says how long it was.
inline constexpr qsizetype longestLoggedText = 256;
QString quotedForLog(const QString& text);
