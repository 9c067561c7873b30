#pragma once

#include "JsonValue.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <utility>

// A record that does not decode: the path of the offending field and what was wrong.
class JsonDecodeError : public std::runtime_error {
public:
    explicit JsonDecodeError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

// Strict reader of one JSON object, the one way wire records are decoded:
// - a required field is present and not null; an optional one may be absent or null;
// - a value of the wrong type fails, also in an optional field;
// - 0 and 1 are not booleans, a fraction or a number beyond 64 bits is not an integer (17.0 is 17);
// - unknown keys are ignored; of a key given twice the last counts;
// - the first failure throws JsonDecodeError for the whole record, naming the field's path.
// The text is parsed once (simdjson); fields are read straight from the parsed document.
class JsonReader {
public:
    // A reader of a QJsonObject, for callers that hold one.
    explicit JsonReader(const QJsonObject& object, QString path = QStringLiteral("$"));

    // Parses bytes that must hold one JSON object.
    static JsonReader parse(const QByteArray& bytes);
    // Parses bytes that must hold one JSON array.
    static JsonArray parseArray(const QByteArray& bytes);
    // Parses bytes that must hold one JSON value (any kind).
    static JsonValue parseValue(const QByteArray& bytes);
    // The same for a text in UTF-16, converted on the way in.
    static JsonValue parseValue(QStringView text);

    // The object as a QJsonObject (converted on each call).
    QJsonObject object() const;
    const JsonValue& value() const { return value_; }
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
    JsonArray array(const QString& key) const;
    std::optional<JsonArray> optionalArray(const QString& key) const;

    // Each element of the array under key, decoded by decode(reader of the element).
    template <typename T, typename Decode> QList<T> objects(const QString& key, Decode&& decode) const {
        return decodeObjects<T>(array(key), fieldPath(key), decode);
    }
    template <typename T, typename Decode>
    std::optional<QList<T>> optionalObjects(const QString& key, Decode&& decode) const {
        const auto values = optionalArray(key);
        if (!values) {
            return std::nullopt;
        }
        return decodeObjects<T>(*values, fieldPath(key), decode);
    }
    QStringList strings(const QString& key) const;
    // An object whose every value is a text, as a map (of a key given twice the last counts).
    std::optional<QMap<QString, QString>> optionalStringMap(const QString& key) const;

    // Decoding of single values, for arrays of plain values and for callers with their own paths.
    static QString toString(const JsonValue& value, const QString& path);
    static bool toBoolean(const JsonValue& value, const QString& path);
    static qint64 toInteger(const JsonValue& value, const QString& path);
    static JsonReader toObject(const JsonValue& value, const QString& path);
    static JsonReader toObject(const QJsonValue& value, const QString& path);

    template <typename T, typename Decode>
    static QList<T> decodeObjects(const JsonArray& values, const QString& path, Decode&& decode) {
        QList<T> result;
        result.reserve(values.size());
        // One reader moves along the array: the elements share its document and path.
        JsonReader reader(values, path);
        for (auto position = values.begin(), end = values.end(); position != end; ++position) {
            reader.moveTo(position);
            result.append(decode(std::as_const(reader)));
        }
        return result;
    }

private:
    JsonReader(JsonValue value, QString base, QString key, qsizetype index);
    // A reader of the array's elements, placed before the first; moveTo places it on the next one
    // (the one at position), which must be an object.
    JsonReader(const JsonArray& array, const QString& arrayPath);
    void moveTo(const JsonArray::const_iterator& position);
    QString fieldPath(const QString& key) const { return path() + u'.' + key; }
    JsonValue required(const QString& key) const;
    JsonValue optional(const QString& key) const;
    JsonReader child(const JsonValue& value, const QString& key) const;

    JsonValue value_;
    // The path is base_, then ".outerKey_" or "[outerIndex_]", then ".key_" or "[index_]", each
    // when set: the steps of a reader and its parent are joined only when the path is asked for.
    QString base_;
    QString outerKey_;
    qsizetype outerIndex_ = -1;
    QString key_;
    qsizetype index_ = -1;
};
