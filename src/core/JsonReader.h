#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

// A record that does not decode: the path of the offending field and what was wrong.
class JsonDecodeError : public std::runtime_error {
public:
    explicit JsonDecodeError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

// Strict reader of one JSON object, the one way wire records are decoded:
// - a required field is present and not null; an optional one may be absent or null;
// - a value of the wrong type fails, also in an optional field;
// - 0 and 1 are not booleans, a fraction or a number beyond 64 bits is not an integer;
// - unknown keys are ignored; the first failure throws JsonDecodeError for the whole record.
class JsonReader {
public:
    explicit JsonReader(QJsonObject object, QString path = QStringLiteral("$"));

    // Parses bytes that must hold one JSON object.
    static JsonReader parse(const QByteArray& bytes);
    // Parses bytes that must hold one JSON array.
    static QJsonArray parseArray(const QByteArray& bytes);

    const QJsonObject& object() const { return object_; }
    // Where this object sits in the document ("$.list[3]"); built only when asked, so that
    // decoding pays for paths only when it fails.
    QString path() const;
    bool has(const QString& key) const;

    QString string(const QString& key) const;
    std::optional<QString> optionalString(const QString& key) const;
    bool boolean(const QString& key) const;
    std::optional<bool> optionalBoolean(const QString& key) const;
    qint64 integer(const QString& key) const;
    std::optional<qint64> optionalInteger(const QString& key) const;
    double number(const QString& key) const;
    std::optional<double> optionalNumber(const QString& key) const;
    JsonReader object(const QString& key) const;
    std::optional<JsonReader> optionalObject(const QString& key) const;
    QJsonArray array(const QString& key) const;
    std::optional<QJsonArray> optionalArray(const QString& key) const;

    // Each element of the array under key, decoded by decode(reader of the element).
    template <typename T>
    QList<T> objects(const QString& key, const std::function<T(const JsonReader&)>& decode) const {
        return decodeObjects<T>(array(key), fieldPath(key), decode);
    }
    template <typename T>
    std::optional<QList<T>> optionalObjects(const QString& key,
                                            const std::function<T(const JsonReader&)>& decode) const {
        const auto values = optionalArray(key);
        if (!values) {
            return std::nullopt;
        }
        return decodeObjects<T>(*values, fieldPath(key), decode);
    }
    QStringList strings(const QString& key) const;

    // Decoding of single values, for arrays of plain values and for callers with their own paths.
    static QString toString(const QJsonValue& value, const QString& path);
    static bool toBoolean(const QJsonValue& value, const QString& path);
    static qint64 toInteger(const QJsonValue& value, const QString& path);
    static JsonReader toObject(const QJsonValue& value, const QString& path);

    template <typename T>
    static QList<T> decodeObjects(const QJsonArray& values, const QString& path,
                                  const std::function<T(const JsonReader&)>& decode) {
        QList<T> result;
        result.reserve(values.size());
        for (qsizetype i = 0; i < values.size(); ++i) {
            result.append(decode(element(values.at(i), path, i)));
        }
        return result;
    }

private:
    JsonReader(QJsonObject object, QString base, QString key, qsizetype index);
    static JsonReader element(const QJsonValue& value, const QString& arrayPath, qsizetype index);
    QString fieldPath(const QString& key) const { return path() + u'.' + key; }
    QJsonValue required(const QString& key) const;
    std::optional<QJsonValue> optional(const QString& key) const;
    JsonReader child(const QJsonValue& value, const QString& key) const;

    QJsonObject object_;
    // The path is base_, then ".key_" or "[index_]" when set.
    QString base_;
    QString key_;
    qsizetype index_ = -1;
};
