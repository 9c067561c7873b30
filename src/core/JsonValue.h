#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonValue>

#include <QJsonObject>

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

class JsonArray;

// One value inside a parsed JSON text (see JsonReader::parse). It points into the parsed
// document and keeps the document alive, so copying it is cheap and nothing is converted until
// asked. A default-constructed value is undefined.
class JsonValue {
public:
    enum class Type { undefined, null, boolean, number, string, array, object };

    JsonValue() = default;

    Type type() const;
    bool isUndefined() const { return !document_; }
    bool isNull() const { return type() == Type::null; }
    bool isString() const { return type() == Type::string; }
    bool isArray() const { return type() == Type::array; }
    bool isObject() const { return type() == Type::object; }

    // The value as compact JSON text (UTF-8). Values under a key for which isSecret (given the
    // key as UTF-8) says so are written as the text "<redacted>", at any depth.
    QByteArray toJson(const std::function<bool(std::string_view key)>& isSecret = {}) const;
    // The value as a QJsonValue, for the few callers that want one.
    QJsonValue toQJsonValue() const;
    // Like QJsonValue's: the array (empty unless one), the object converted to a QJsonObject
    // (empty unless one), the text (empty unless one).
    JsonArray toArray() const;
    QJsonObject toObject() const;
    QString toString() const;

    // Opaque to callers: the parsed document and where the value sits in it.
    using Handle = std::array<std::byte, 16>;
    JsonValue(std::shared_ptr<const void> document, const Handle& handle)
        : document_(std::move(document))
        , handle_(handle) {}
    const std::shared_ptr<const void>& document() const { return document_; }
    const Handle& handle() const { return handle_; }

private:
    friend class JsonReader;
    std::shared_ptr<const void> document_;
    Handle handle_{};
};

// A JSON array inside a parsed document; iterating visits each element once, in order.
class JsonArray {
public:
    class const_iterator {
    public:
        using value_type = JsonValue;
        using difference_type = std::ptrdiff_t;
        const_iterator() = default;
        JsonValue operator*() const;
        const_iterator& operator++();
        bool operator==(const const_iterator& other) const;

    private:
        friend class JsonArray;
        friend class JsonReader;
        const_iterator(const JsonArray* array, const JsonValue::Handle& position)
            : array_(array)
            , position_(position) {}
        const JsonArray* array_ = nullptr;
        JsonValue::Handle position_{};
    };

    JsonArray() = default;
    // The array value; empty when value is not an array.
    explicit JsonArray(const JsonValue& value);
    // The same elements as a QJsonArray (written out and parsed again: for occasional use).
    explicit JsonArray(const QJsonArray& array);

    // The array without its first count elements.
    JsonArray withoutFirst(qsizetype count = 1) const;

    qsizetype size() const;
    bool isEmpty() const { return size() == 0; }
    // The first element; undefined when the array is empty.
    JsonValue first() const;
    const_iterator begin() const;
    const_iterator end() const;
    // Element i, by walking the array: for occasional use, not for loops.
    JsonValue at(qsizetype i) const;

    operator QJsonArray() const;
    // Compact JSON text of the elements, with secrets masked as JsonValue::toJson does.
    QByteArray toJson(const std::function<bool(std::string_view key)>& isSecret = {}) const;

private:
    friend class JsonReader;
    JsonValue value_;
    qsizetype skipped_ = 0;
};
