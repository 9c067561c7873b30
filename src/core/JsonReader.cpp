#include "JsonReader.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>

JsonDecodeError::JsonDecodeError(const QString& message)
    : std::runtime_error(message.toStdString()) {}

JsonReader::JsonReader(QJsonObject object, QString path)
    : object_(std::move(object))
    , base_(std::move(path)) {}

JsonReader::JsonReader(QJsonObject object, QString base, QString key, qsizetype index)
    : object_(std::move(object))
    , base_(std::move(base))
    , key_(std::move(key))
    , index_(index) {}

QString JsonReader::path() const {
    if (index_ >= 0) {
        return base_ + u'[' + QString::number(index_) + u']';
    }
    return key_.isEmpty() ? base_ : base_ + u'.' + key_;
}

JsonReader JsonReader::element(const QJsonValue& value, const QString& arrayPath, qsizetype index) {
    if (!value.isObject()) {
        return toObject(value, arrayPath + u'[' + QString::number(index) + u']'); // throws
    }
    return JsonReader(value.toObject(), arrayPath, QString(), index);
}

JsonReader JsonReader::child(const QJsonValue& value, const QString& key) const {
    if (!value.isObject()) {
        return toObject(value, fieldPath(key)); // throws
    }
    return JsonReader(value.toObject(), path(), key, -1);
}

namespace {
QJsonDocument parseDocument(const QByteArray& bytes) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        throw JsonDecodeError(
            QStringLiteral("malformed JSON at offset %1: %2").arg(error.offset).arg(error.errorString()));
    }
    return document;
}

QString typeName(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a boolean");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}

[[noreturn]] void wrongType(const QJsonValue& value, const QString& path, const char* expected) {
    throw JsonDecodeError(
        QStringLiteral("%1: expected %2, found %3").arg(path, QLatin1String(expected), typeName(value)));
}
} // namespace

JsonReader JsonReader::parse(const QByteArray& bytes) {
    const QJsonDocument document = parseDocument(bytes);
    if (!document.isObject()) {
        throw JsonDecodeError(QStringLiteral("$: expected an object"));
    }
    return JsonReader(document.object());
}

QJsonArray JsonReader::parseArray(const QByteArray& bytes) {
    const QJsonDocument document = parseDocument(bytes);
    if (!document.isArray()) {
        throw JsonDecodeError(QStringLiteral("$: expected an array"));
    }
    return document.array();
}

bool JsonReader::has(const QString& key) const {
    const auto it = object_.constFind(key);
    return it != object_.constEnd() && !it->isNull();
}

QJsonValue JsonReader::required(const QString& key) const {
    const auto it = object_.constFind(key);
    if (it == object_.constEnd() || it->isNull()) {
        throw JsonDecodeError(QStringLiteral("%1: required field is missing").arg(fieldPath(key)));
    }
    return *it;
}

std::optional<QJsonValue> JsonReader::optional(const QString& key) const {
    const auto it = object_.constFind(key);
    if (it == object_.constEnd() || it->isNull()) {
        return std::nullopt;
    }
    return *it;
}

QString JsonReader::toString(const QJsonValue& value, const QString& path) {
    if (!value.isString()) {
        wrongType(value, path, "a string");
    }
    return value.toString();
}

bool JsonReader::toBoolean(const QJsonValue& value, const QString& path) {
    if (!value.isBool()) {
        wrongType(value, path, "a boolean");
    }
    return value.toBool();
}

qint64 JsonReader::toInteger(const QJsonValue& value, const QString& path) {
    if (!value.isDouble()) {
        wrongType(value, path, "an integer");
    }
    // QJsonValue keeps integers that fit in 64 bits exactly; anything else is a double.
    const QVariant variant = value.toVariant();
    if (variant.typeId() == QMetaType::LongLong) {
        return variant.toLongLong();
    }
    const double number = value.toDouble();
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (!std::isfinite(number) || number != std::trunc(number) || number >= limit || number < -limit) {
        throw JsonDecodeError(QStringLiteral("%1: %2 is not a 64-bit integer").arg(path).arg(number));
    }
    return qint64(number);
}

JsonReader JsonReader::toObject(const QJsonValue& value, const QString& path) {
    if (!value.isObject()) {
        wrongType(value, path, "an object");
    }
    return JsonReader(value.toObject(), path);
}

QString JsonReader::string(const QString& key) const {
    const QJsonValue value = required(key);
    return value.isString() ? value.toString() : toString(value, fieldPath(key));
}

std::optional<QString> JsonReader::optionalString(const QString& key) const {
    const auto value = optional(key);
    if (!value) {
        return std::nullopt;
    }
    return value->isString() ? value->toString() : toString(*value, fieldPath(key));
}

bool JsonReader::boolean(const QString& key) const {
    const QJsonValue value = required(key);
    return value.isBool() ? value.toBool() : toBoolean(value, fieldPath(key));
}

std::optional<bool> JsonReader::optionalBoolean(const QString& key) const {
    const auto value = optional(key);
    if (!value) {
        return std::nullopt;
    }
    return value->isBool() ? value->toBool() : toBoolean(*value, fieldPath(key));
}

namespace {
// Integers that fit in 64 bits are kept exactly by QJsonValue; the rest need the full check.
std::optional<qint64> exactInteger(const QJsonValue& value) {
    if (value.isDouble()) {
        const QVariant variant = value.toVariant();
        if (variant.typeId() == QMetaType::LongLong) {
            return variant.toLongLong();
        }
    }
    return std::nullopt;
}
} // namespace

qint64 JsonReader::integer(const QString& key) const {
    const QJsonValue value = required(key);
    const auto exact = exactInteger(value);
    return exact ? *exact : toInteger(value, fieldPath(key));
}

std::optional<qint64> JsonReader::optionalInteger(const QString& key) const {
    const auto value = optional(key);
    if (!value) {
        return std::nullopt;
    }
    const auto exact = exactInteger(*value);
    return exact ? *exact : toInteger(*value, fieldPath(key));
}

double JsonReader::number(const QString& key) const {
    const QJsonValue value = required(key);
    if (!value.isDouble()) {
        wrongType(value, fieldPath(key), "a number");
    }
    return value.toDouble();
}

std::optional<double> JsonReader::optionalNumber(const QString& key) const {
    if (!optional(key)) {
        return std::nullopt;
    }
    return number(key);
}

JsonReader JsonReader::object(const QString& key) const {
    return child(required(key), key);
}

std::optional<JsonReader> JsonReader::optionalObject(const QString& key) const {
    const auto value = optional(key);
    return value ? std::optional(child(*value, key)) : std::nullopt;
}

QJsonArray JsonReader::array(const QString& key) const {
    const QJsonValue value = required(key);
    if (!value.isArray()) {
        wrongType(value, fieldPath(key), "an array");
    }
    return value.toArray();
}

std::optional<QJsonArray> JsonReader::optionalArray(const QString& key) const {
    if (!optional(key)) {
        return std::nullopt;
    }
    return array(key);
}

QStringList JsonReader::strings(const QString& key) const {
    const QJsonArray values = array(key);
    QStringList result;
    result.reserve(values.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QJsonValue value = values.at(i);
        result.append(value.isString() ? value.toString()
                                       : toString(value, fieldPath(key) + u'[' + QString::number(i) + u']'));
    }
    return result;
}
