/*
 * Parses JSON text with simdjson into a reference-counted document and hands out light values that
 * point into it, with a reader on top that fetches typed fields and names the exact path when one
 * is missing or of the wrong type. A value is the shared document plus the raw bytes of a simdjson
 * element, so copying one copies no JSON, and the document lives as long as some value holds it.
 * Each thread keeps one spare document, reused once no value refers to it. Qt's own JSON types are
 * converted by writing them out as text and parsing that again.
 */
#include "JsonReader.h"

#include <QJsonDocument>
#include <QStringEncoder>

#include <simdjson.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <string_view>

namespace dom = simdjson::dom;

namespace {

// Handles carry simdjson's element and array iterator as raw bytes, moved in and out with
// std::bit_cast. That needs equal sizes and trivially copyable types, so a simdjson whose layout
// differs stops the build here.
static_assert(sizeof(dom::element) == sizeof(JsonValue::Handle) &&
              std::is_trivially_copyable_v<dom::element>);
static_assert(sizeof(dom::array::iterator) == sizeof(JsonValue::Handle) &&
              std::is_trivially_copyable_v<dom::array::iterator>);

// A parsed text: the parser owns the document's tape and strings.
struct ParsedDocument {
    // Elements point into the document inside this parser, and the next parse overwrites it. The
    // parser therefore must not be reused while a value still refers to it; parseDocument checks
    // this through the reference count.
    dom::parser parser;
    // The text with the padding simdjson reads past its end; kept for the next text.
    std::unique_ptr<char[]> padded;
    // Size of padded in bytes, padding included.
    size_t capacity = 0;
};

// The value must hold a document: an undefined one has no element behind its handle, so callers
// test for that first.
dom::element elementOf(const JsonValue& value) {
    return std::bit_cast<dom::element>(value.handle());
}
// The object or array a value holds, for values known to be one.
dom::object objectOf(const JsonValue& value) {
    dom::object object;
    // The error is dropped because callers have checked the type. It is not a way to test whether
    // a value is an object.
    [[maybe_unused]] const auto error = elementOf(value).get_object().get(object);
    return object;
}
dom::array arrayOf(const JsonValue& value) {
    dom::array array;
    [[maybe_unused]] const auto error = elementOf(value).get_array().get(array);
    return array;
}
// The document pointer is shared with the new value, which keeps the tape and strings alive even
// after the array or reader it came from is gone.
JsonValue valueOf(const std::shared_ptr<const void>& document, dom::element element) {
    return JsonValue(document, std::bit_cast<JsonValue::Handle>(element));
}

// Parses into a document of this thread's spare parser when no value holds it any more, so that
// its buffers are reused; otherwise into a new one. write(buffer) puts the text's UTF-8 into the
// buffer, which has room for at most bytes, and returns its length.
template <typename Write> JsonValue parseDocument(size_t bytes, const Write& write) {
    thread_local std::shared_ptr<ParsedDocument> spare;
    // A count of 1 means that just this thread's spare pointer is left, so the buffers may be
    // overwritten. Any value still alive adds to the count and leads to a new document; the old
    // one is then freed with its last value.
    if (!spare || spare.use_count() > 1) {
        spare = std::make_shared<ParsedDocument>();
    }
    // The buffer grows when needed and does not shrink, so later texts of similar size need no
    // allocation.
    if (spare->capacity < bytes + simdjson::SIMDJSON_PADDING) {
        spare->capacity = bytes + simdjson::SIMDJSON_PADDING;
        // Plain new leaves the bytes unset; std::make_unique would clear the whole buffer just
        // before it is filled.
        spare->padded.reset(new char[spare->capacity]);
    }
    const size_t size = write(spare->padded.get());
    dom::element root;
    // The last argument, false, tells simdjson that the buffer already has its padding; otherwise
    // it would copy the text into a padded buffer of its own. After a failed parse no value refers
    // to the document, so the next call can use it again.
    const auto error = spare->parser.parse(spare->padded.get(), size, false).get(root);
    if (error) {
        throw JsonDecodeError(
            QStringLiteral("malformed JSON: %1").arg(QLatin1String(simdjson::error_message(error))));
    }
    // The aliasing constructor shares the count of spare, which is what makes use_count() above
    // show that the document is in use.
    return valueOf(std::shared_ptr<const void>(spare, spare.get()), root);
}

JsonValue parseDocument(const QByteArray& bytes) {
    return parseDocument(size_t(bytes.size()), [&](char* buffer) {
        std::memcpy(buffer, bytes.constData(), size_t(bytes.size()));
        return size_t(bytes.size());
    });
}

// A text in UTF-16 is written into the parser's buffer as UTF-8 (at most three bytes a unit).
JsonValue parseDocument(QStringView text) {
    // Three bytes a unit is the worst case: "€" is one unit and three bytes, while an emoji is two
    // units and four bytes, below the six reserved for it.
    return parseDocument(size_t(text.size()) * 3, [&](char* buffer) {
        QStringEncoder encoder(QStringEncoder::Utf8);
        return size_t(encoder.appendToBuffer(buffer, text) - buffer);
    });
}

// The three number kinds of simdjson become one type; readInteger and readNumber look at the kind
// again where it matters.
JsonValue::Type typeOf(dom::element element) {
    switch (element.type()) {
    case dom::element_type::ARRAY:
        return JsonValue::Type::array;
    case dom::element_type::OBJECT:
        return JsonValue::Type::object;
    case dom::element_type::INT64:
    case dom::element_type::UINT64:
    case dom::element_type::DOUBLE:
        return JsonValue::Type::number;
    case dom::element_type::STRING:
        return JsonValue::Type::string;
    case dom::element_type::BOOL:
        return JsonValue::Type::boolean;
    case dom::element_type::NULL_VALUE:
        return JsonValue::Type::null;
    }
    // Reached just for an element type outside the enumeration; the switch has no default, so a
    // compiler can warn about a kind left out.
    return JsonValue::Type::undefined;
}

QString typeName(JsonValue::Type type) {
    switch (type) {
    case JsonValue::Type::null:
        return QStringLiteral("null");
    case JsonValue::Type::boolean:
        return QStringLiteral("a boolean");
    case JsonValue::Type::number:
        return QStringLiteral("a number");
    case JsonValue::Type::string:
        return QStringLiteral("a string");
    case JsonValue::Type::array:
        return QStringLiteral("an array");
    case JsonValue::Type::object:
        return QStringLiteral("an object");
    case JsonValue::Type::undefined:
        break;
    }
    return QStringLiteral("nothing");
}

// The message has the form "$.user.age: expected an integer, found a string".
[[noreturn]] void wrongType(JsonValue::Type type, const QString& path, const char* expected) {
    throw JsonDecodeError(
        QStringLiteral("%1: expected %2, found %3").arg(path, QLatin1String(expected), typeName(type)));
}
[[noreturn]] void wrongType(const JsonValue& value, const QString& path, const char* expected) {
    wrongType(value.type(), path, expected);
}

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Whether a short text of the document (UTF-8) is the given text, without converting either. Of
// the same length, they are equal only when both are plain ASCII and equal unit for unit.
bool sameText(QStringView text, std::string_view utf8) {
    if (text.size() != qsizetype(utf8.size())) {
        return false;
    }
    const char16_t* units = text.utf16();
    // The loop has no early exit: differences and high bits are gathered and judged once at the
    // end, which is cheap for short texts and easy to vectorise.
    char16_t differ = 0;
    char16_t wide = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const char16_t byte = static_cast<unsigned char>(utf8[i]);
        differ |= char16_t(units[i] ^ byte);
        wide |= byte;
    }
    // The second test is needed because equal units do not mean equal text. The UTF-8 bytes C3 A9
    // ("é") match the two UTF-16 units 00C3 00A9 ("Ã©") one for one, but C3 | A9 is EB, not below
    // 80, so they are refused.
    return differ == 0 && wide < 0x80;
}

// A key asked for, as UTF-8, so that it is compared byte for byte with each key of an object:
// converted once per lookup, on the stack for the usual short ASCII keys.
class KeyText {
public:
    // The text_ view points into this object's own buffer_ or utf8_, so a KeyText is used where it
    // was built and not copied.
    explicit KeyText(QStringView key) {
        const char16_t* units = key.utf16();
        const qsizetype size = key.size();
        if (size <= qsizetype(sizeof buffer_)) {
            char16_t bits = 0;
            for (qsizetype i = 0; i < size; ++i) {
                bits |= units[i];
                buffer_[i] = char(units[i]);
            }
            // All units are gathered in bits, so one test shows whether each was ASCII. If not,
            // the narrowed bytes in buffer_ are meaningless and are left unused, and the key is
            // converted properly below.
            if (bits < 0x80) {
                text_ = std::string_view(buffer_, size_t(size));
                return;
            }
        }
        utf8_ = key.toUtf8();
        text_ = std::string_view(utf8_.constData(), size_t(utf8_.size()));
    }
    // Whether the field's key is this text: the lengths first, then the bytes.
    bool matches(const dom::object::iterator& field) const {
        return std::string_view(field.key_c_str(), field.key_length()) == text_;
    }

private:
    char buffer_[64];
    QByteArray utf8_; // for a long key or one that is not plain ASCII
    std::string_view text_;
};

// A short text as QString: texts that come again and again (keys, a security mode, a country
// code, an alert's message) share one copy from a small table of recent ones instead of a new one
// each. Each use has its own table.
template <size_t longest> QString sharedText(std::string_view utf8, std::array<QString, 256>& recent) {
    // The empty text is turned away here because the slot calculation reads the first and last
    // bytes. Long texts are converted without touching the table, so they don't push out the short
    // ones.
    if (utf8.empty() || utf8.size() > longest) {
        return fromUtf8(utf8);
    }
    const auto byte = [&](size_t i) { return size_t(static_cast<unsigned char>(utf8[i])); };
    // The slot comes from the length and the first, middle and last bytes. For "id" that is 2*31 +
    // 105*7 + 100*13 + 100 = 2197, and 2197 % 256 gives slot 149.
    QString& slot =
        recent[(utf8.size() * 31 + byte(0) * 7 + byte(utf8.size() / 2) * 13 + byte(utf8.size() - 1)) % 256];
    // Two texts with the same slot replace each other, which costs a conversion but gives no wrong
    // result, as the whole text is compared. QStrings handed out earlier keep their own reference.
    // A text that is not ASCII fails sameText and is converted each time.
    if (slot.isNull() || !sameText(slot, utf8)) {
        slot = fromUtf8(utf8);
    }
    return slot;
}

// The key as text, shared by the keys of many like records.
QString internedKey(std::string_view utf8) {
    // One table per thread, so no lock is needed.
    thread_local std::array<QString, 256> recent;
    return sharedText<32>(utf8, recent);
}

// The value of the key's last occurrence, when present and not null.
std::optional<dom::element> find(const JsonValue& object, QStringView key) {
    const KeyText wanted(key);
    const dom::object fields = objectOf(object);
    const auto end = fields.end();
    auto found = end;
    // The loop runs to the end even after a match, because a later duplicate wins: {"a":1,"a":2}
    // gives 2. Each lookup therefore takes time proportional to the number of fields.
    for (auto field = fields.begin(); field != end; ++field) {
        if (wanted.matches(field)) {
            found = field;
        }
    }
    if (found == end) {
        return std::nullopt;
    }
    const dom::element value = found.value();
    // Null is treated as absent, and this is judged on the last occurrence: {"a":1,"a":null}
    // counts as having no "a", not as 1.
    if (value.type() == dom::element_type::NULL_VALUE) {
        return std::nullopt;
    }
    return value;
}

// Gives a value for numbers simdjson stored as signed 64-bit; the other kinds need the checks in
// readInteger.
std::optional<qint64> exactInteger(dom::element element) {
    if (element.type() == dom::element_type::INT64) {
        return element.get_int64().value_unsafe();
    }
    return std::nullopt;
}

// Readers of single values; the path is built only when the value is refused.
// A value's text; short ones are shared (see sharedText).
QString shortText(std::string_view utf8) {
    thread_local std::array<QString, 256> recent;
    return sharedText<16>(utf8, recent);
}

// The path is a callable, so the usual successful read builds no path string. The type is checked
// before value_unsafe(), which does no check of its own.
template <typename Path> QString readString(dom::element element, const Path& path) {
    if (element.type() != dom::element_type::STRING) {
        wrongType(typeOf(element), path(), "a string");
    }
    return shortText(element.get_string().value_unsafe());
}

template <typename Path> bool readBoolean(dom::element element, const Path& path) {
    if (element.type() != dom::element_type::BOOL) {
        wrongType(typeOf(element), path(), "a boolean");
    }
    return element.get_bool().value_unsafe();
}

template <typename Path> qint64 readInteger(dom::element element, const Path& path) {
    if (typeOf(element) != JsonValue::Type::number) {
        wrongType(typeOf(element), path(), "an integer");
    }
    if (const auto exact = exactInteger(element)) {
        return *exact;
    }
    // simdjson uses this kind for whole numbers above the signed range, such as
    // 9223372036854775808, so they are refused without comparing.
    if (element.type() == dom::element_type::UINT64) {
        throw JsonDecodeError(QStringLiteral("%1: %2 is not a 64-bit integer")
                                  .arg(path())
                                  .arg(quint64(element.get_uint64().value_unsafe())));
    }
    // A number written with a fraction or an exponent: whole and within range, it is an integer.
    const double number = element.get_double().value_unsafe();
    constexpr double limit = 9223372036854775808.0; // 2^63
    // So 1e3 reads as 1000, while 1.5 is refused. The range is lopsided because -2^63 fits a
    // qint64 and 2^63 does not. The test must come before the cast, which is undefined for a
    // double out of range.
    if (!std::isfinite(number) || number != std::trunc(number) || number >= limit || number < -limit) {
        throw JsonDecodeError(QStringLiteral("%1: %2 is not a 64-bit integer").arg(path()).arg(number));
    }
    return qint64(number);
}

template <typename Path> double readNumber(dom::element element, const Path& path) {
    if (typeOf(element) != JsonValue::Type::number) {
        wrongType(typeOf(element), path(), "a number");
    }
    // Whole numbers are accepted and converted, so those beyond 2^53 may be rounded:
    // 9007199254740993 reads as 9007199254740992.
    return element.get_double().value_unsafe();
}

// A single value of the public readers: undefined is refused like a wrong type.
template <typename Read>
auto readValue(const JsonValue& value, const QString& path, const char* expected, Read read) {
    // This must come before elementOf, since an undefined value has no element to look at.
    if (value.isUndefined()) {
        wrongType(value, path, expected);
    }
    return read(elementOf(value), [&] { return path; });
}

} // namespace

JsonDecodeError::JsonDecodeError(const QString& message)
    : std::runtime_error(message.toStdString()) {}

// JsonValue ------------------------------------------------------------------------------------

JsonValue::Type JsonValue::type() const {
    // A missing document is what makes a value undefined; the handle is then not looked at.
    return document_ ? typeOf(elementOf(*this)) : Type::undefined;
}

namespace {
void writeString(std::string& out, std::string_view text) {
    // Bytes written as they are: all but the quote, the backslash and the control characters.
    static constexpr auto plainByte = [] {
        // Bytes from 0x80 up count as plain, so UTF-8 sequences pass through unescaped.
        std::array<bool, 256> plain{};
        for (size_t c = 0x20; c < plain.size(); ++c) {
            plain[c] = c != '"' && c != '\\';
        }
        return plain;
    }();
    out += '"';
    size_t plain = 0; // start of the characters not yet written, which need no escape
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (plainByte[static_cast<unsigned char>(c)]) {
            continue;
        }
        // Plain characters are copied in runs, not one by one. For a"b, the quote at index 1 first
        // writes the run "a", then its escape, and sets plain to 2; the append after the loop
        // writes "b".
        out.append(text.data() + plain, i - plain);
        plain = i + 1;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        default: {
            constexpr char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[(c >> 4) & 0xf];
            out += hex[c & 0xf];
        }
        }
    }
    out.append(text.data() + plain, text.size() - plain);
    out += '"';
}

// Used for 64-bit integers, which take at most 20 characters. Unlike the printf family,
// std::to_chars ignores the locale.
template <typename Number> void writeNumber(std::string& out, Number number) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    out.append(buffer, result.ptr);
}

// The shortest text that reads back as the same number. A whole number beyond the 64-bit range is
// written with an exponent: its plain digits would no longer read as a number.
void writeDouble(std::string& out, double number) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    constexpr double limit = 9223372036854775808.0; // 2^63
    const std::string_view digits(buffer, size_t(result.ptr - buffer));
    // For 2^64 the shortest form is the plain digits 18446744073709551616, which is rewritten as
    // 1.8446744073709552e+19. A text that already has a point or an exponent, such as 1e+20, stays
    // as it is. A small whole double loses its fraction: 5.0 is written as 5.
    if (std::fabs(number) >= limit && digits.find_first_of(".e") == std::string_view::npos) {
        result = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::scientific);
    }
    out.append(buffer, result.ptr);
}

using SecretKey = std::function<bool(std::string_view)>;

// Appends the element to out without spaces, calling itself for nested values. Fields keep the
// document's order, and duplicate keys are written as often as they occur.
void writeJson(std::string& out, dom::element element, const SecretKey& isSecret) {
    switch (element.type()) {
    case dom::element_type::OBJECT: {
        out += '{';
        bool first = true;
        dom::object object;
        [[maybe_unused]] const auto error = element.get_object().get(object);
        for (const dom::key_value_pair field : object) {
            if (!first) {
                out += ',';
            }
            first = false;
            writeString(out, field.key);
            out += ':';
            // The value is replaced whole, even when it is an object or array, so nothing beneath
            // a secret key is written. The test is passed down and applies at each depth; an empty
            // function means nothing is hidden.
            if (isSecret && isSecret(field.key)) {
                out += "\"<redacted>\"";
            } else {
                writeJson(out, field.value, isSecret);
            }
        }
        out += '}';
        return;
    }
    case dom::element_type::ARRAY: {
        out += '[';
        bool first = true;
        dom::array array;
        [[maybe_unused]] const auto error = element.get_array().get(array);
        for (const dom::element item : array) {
            if (!first) {
                out += ',';
            }
            first = false;
            writeJson(out, item, isSecret);
        }
        out += ']';
        return;
    }
    case dom::element_type::STRING:
        writeString(out, element.get_string().value_unsafe());
        return;
    case dom::element_type::INT64:
        writeNumber(out, element.get_int64().value_unsafe());
        return;
    case dom::element_type::UINT64:
        writeNumber(out, element.get_uint64().value_unsafe());
        return;
    case dom::element_type::DOUBLE: {
        const double number = element.get_double().value_unsafe();
        // JSON has no notation for infinity or NaN, so null stands in for them.
        if (std::isfinite(number)) {
            writeDouble(out, number);
        } else {
            out += "null";
        }
        return;
    }
    case dom::element_type::BOOL:
        out += element.get_bool().value_unsafe() ? "true" : "false";
        return;
    case dom::element_type::NULL_VALUE:
        out += "null";
        return;
    }
}

QByteArray toByteArray(const std::string& text) {
    return QByteArray(text.data(), qsizetype(text.size()));
}
} // namespace

// An undefined value gives an empty byte array, which differs from the text null written for a
// JSON null.
QByteArray JsonValue::toJson(const std::function<bool(std::string_view key)>& isSecret) const {
    if (!document_) {
        return {};
    }
    std::string text;
    text.reserve(256);
    writeJson(text, elementOf(*this), isSecret);
    return toByteArray(text);
}

QJsonValue JsonValue::toQJsonValue() const {
    if (!document_) {
        return QJsonValue(QJsonValue::Undefined);
    }
    // A QJsonDocument is built around an array or object, so the value is wrapped in a one-element
    // array and taken out again. This lets a bare number or string go the same way.
    const QJsonDocument document = QJsonDocument::fromJson('[' + toJson() + ']');
    return document.array().first();
}

JsonArray JsonValue::toArray() const {
    return JsonArray(*this);
}

// Anything but an object gives an empty object instead of an error; JsonReader::toObject is the
// strict counterpart.
QJsonObject JsonValue::toObject() const {
    return isObject() ? toQJsonValue().toObject() : QJsonObject();
}

// Lenient, unlike JsonReader::toString: a value that is not a string gives a null QString.
QString JsonValue::toString() const {
    return isString() ? fromUtf8(elementOf(*this).get_string().value_unsafe()) : QString();
}

// JsonArray ------------------------------------------------------------------------------------

JsonArray::JsonArray(const JsonValue& value) {
    // For any other type value_ stays undefined, and the other methods treat that as an empty
    // array.
    if (value.isArray()) {
        value_ = value;
    }
}

JsonArray::JsonArray(const QJsonArray& array)
    : value_(parseDocument(QJsonDocument(array).toJson(QJsonDocument::Compact))) {}

// The result shares the document and moves its start forward, so no elements are copied. With 5
// elements and 2 already skipped, withoutFirst(10) gives min(2 + 10, 2 + 3) = 5 and thus an empty
// array. A negative count skips nothing.
JsonArray JsonArray::withoutFirst(qsizetype count) const {
    JsonArray rest = *this;
    rest.skipped_ = std::min(skipped_ + std::max<qsizetype>(count, 0), skipped_ + size());
    return rest;
}

qsizetype JsonArray::size() const {
    return value_.isUndefined() ? 0 : qsizetype(arrayOf(value_).size()) - skipped_;
}

JsonValue JsonArray::first() const {
    return isEmpty() ? JsonValue() : *begin();
}

// Iterators keep a pointer to this array, so it must outlive them. With no value there is no
// position to take, and begin() and end() both return a default iterator.
JsonArray::const_iterator JsonArray::begin() const {
    if (value_.isUndefined()) {
        return {};
    }
    auto position = arrayOf(value_).begin();
    // Elements take varying room on simdjson's tape, so the start is reached step by step, and
    // begin() costs more the more elements are skipped.
    for (qsizetype i = 0; i < skipped_; ++i) {
        ++position;
    }
    return const_iterator(this, std::bit_cast<JsonValue::Handle>(position));
}

JsonArray::const_iterator JsonArray::end() const {
    if (value_.isUndefined()) {
        return {};
    }
    return const_iterator(this, std::bit_cast<JsonValue::Handle>(arrayOf(value_).end()));
}

// Walks from the start, so calling it for each index in turn takes quadratic time; iterate
// instead. A negative index or one past the end gives an undefined value.
JsonValue JsonArray::at(qsizetype i) const {
    qsizetype index = 0;
    for (const JsonValue& element : *this) {
        if (index++ == i) {
            return element;
        }
    }
    return {};
}

// Iterates from begin(), so skipped elements are left out. An array without a value gives [],
// where an undefined JsonValue gives empty bytes.
QByteArray JsonArray::toJson(const std::function<bool(std::string_view key)>& isSecret) const {
    std::string text;
    text.reserve(256);
    text += '[';
    bool first = true;
    for (const JsonValue& element : *this) {
        if (!first) {
            text += ',';
        }
        first = false;
        writeJson(text, elementOf(element), isSecret);
    }
    text += ']';
    return toByteArray(text);
}

JsonArray::operator QJsonArray() const {
    return QJsonDocument::fromJson(toJson()).array();
}

// Each value made here takes its own share of the document and so can outlive both iterator and
// array. The cost is a change of the reference count per element, which JsonReader::moveTo avoids.
JsonValue JsonArray::const_iterator::operator*() const {
    return valueOf(array_->value_.document(), *std::bit_cast<dom::array::iterator>(position_));
}

JsonArray::const_iterator& JsonArray::const_iterator::operator++() {
    auto position = std::bit_cast<dom::array::iterator>(position_);
    ++position;
    position_ = std::bit_cast<JsonValue::Handle>(position);
    return *this;
}

// Positions alone are compared, not the array pointers, so iterators from two copies of one array
// can be equal.
bool JsonArray::const_iterator::operator==(const const_iterator& other) const {
    return position_ == other.position_;
}

// JsonReader -----------------------------------------------------------------------------------

JsonReader::JsonReader(const QJsonObject& object, QString path)
    : value_(parseDocument(QJsonDocument(object).toJson(QJsonDocument::Compact)))
    , base_(std::move(path)) {}

// The reader's own step is either a key or an index; -1 stands for no index.
JsonReader::JsonReader(JsonValue value, QString base, QString key, qsizetype index)
    : value_(std::move(value))
    , base_(std::move(base))
    , key_(std::move(key))
    , index_(index) {}

namespace {
// One part of a path: "[3]" for an index, ".name" for a key, and nothing for a root. An index
// takes precedence over a key.
QString step(const QString& key, qsizetype index) {
    if (index >= 0) {
        return u'[' + QString::number(index) + u']';
    }
    return key.isEmpty() ? QString() : u'.' + key;
}
} // namespace

QString JsonReader::path() const {
    return base_ + step(outerKey_, outerIndex_) + step(key_, index_);
}

// The reader starts out holding the array itself, which gives it the document; moveTo must put it
// on an element before fields are read.
JsonReader::JsonReader(const JsonArray& array, const QString& arrayPath)
    : value_(array.value_)
    , base_(arrayPath) {}

// Each call counts one element for the path, so it must be called once per element, in order.
void JsonReader::moveTo(const JsonArray::const_iterator& position) {
    ++index_;
    // Only the handle is exchanged and the document pointer stays, which saves a reference count
    // change per element. The position must therefore belong to the array this reader was built
    // from.
    value_.handle_ =
        std::bit_cast<JsonValue::Handle>(*std::bit_cast<dom::array::iterator>(position.position_));
    if (!value_.isObject()) {
        toObject(value_, base_ + u'[' + QString::number(index_) + u']'); // throws
    }
}

JsonReader JsonReader::child(const JsonValue& value, const QString& key) const {
    if (!value.isObject()) {
        return toObject(value, fieldPath(key)); // throws
    }
    // A reader holds a base and two steps. From "$", child "user" and then "address" keep the base
    // "$" with the steps ".user" and ".address", and no string is joined.
    if (outerKey_.isEmpty() && outerIndex_ < 0) {
        // The path stays in parts until asked for: this reader's own step becomes the outer one.
        JsonReader reader(value, base_, key, -1);
        reader.outerKey_ = key_;
        reader.outerIndex_ = index_;
        return reader;
    }
    // Both steps are taken, so the path so far is joined into a new base: a child "city" of the
    // reader above gets the base "$.user.address" and the key "city".
    return JsonReader(value, path(), key, -1);
}

// Paths in error messages start from "$", the root of the text.
JsonReader JsonReader::parse(const QByteArray& bytes) {
    const JsonValue value = parseDocument(bytes);
    if (!value.isObject()) {
        throw JsonDecodeError(QStringLiteral("$: expected an object"));
    }
    return JsonReader(value, QStringLiteral("$"), QString(), -1);
}

JsonArray JsonReader::parseArray(const QByteArray& bytes) {
    const JsonValue value = parseDocument(bytes);
    if (!value.isArray()) {
        throw JsonDecodeError(QStringLiteral("$: expected an array"));
    }
    return JsonArray(value);
}

// Any JSON value is accepted as the root, including a bare number or null; malformed text still
// throws JsonDecodeError.
JsonValue JsonReader::parseValue(const QByteArray& bytes) {
    return parseDocument(bytes);
}

JsonValue JsonReader::parseValue(QStringView text) {
    return parseDocument(text);
}

// Converts the whole object through text and a second parse, so the typed getters are much cheaper
// for single fields.
QJsonObject JsonReader::object() const {
    return value_.toQJsonValue().toObject();
}

// False for a field that is present but null, in line with required() and the optional getters.
bool JsonReader::has(const QString& key) const {
    return find(value_, key).has_value();
}

// A null field is reported as missing too.
JsonValue JsonReader::required(const QString& key) const {
    const auto element = find(value_, key);
    if (!element) {
        throw JsonDecodeError(QStringLiteral("%1: required field is missing").arg(fieldPath(key)));
    }
    return valueOf(value_.document(), *element);
}

JsonValue JsonReader::optional(const QString& key) const {
    const auto element = find(value_, key);
    return element ? valueOf(value_.document(), *element) : JsonValue();
}

namespace {
// Like required(), but it returns the bare element and leaves the document's reference count
// alone. The element is valid only while the object's document is held, which suits getters that
// convert it at once.
template <typename Path>
dom::element requiredElement(const JsonValue& object, QStringView key, const Path& path) {
    const auto element = find(object, key);
    if (!element) {
        throw JsonDecodeError(QStringLiteral("%1: required field is missing").arg(path()));
    }
    return *element;
}
} // namespace

QString JsonReader::toString(const JsonValue& value, const QString& path) {
    return readValue(value, path, "a string", [](dom::element e, const auto& p) { return readString(e, p); });
}

bool JsonReader::toBoolean(const JsonValue& value, const QString& path) {
    return readValue(value, path, "a boolean",
                     [](dom::element e, const auto& p) { return readBoolean(e, p); });
}

qint64 JsonReader::toInteger(const JsonValue& value, const QString& path) {
    return readValue(value, path, "an integer",
                     [](dom::element e, const auto& p) { return readInteger(e, p); });
}
JsonReader JsonReader::toObject(const JsonValue& value, const QString& path) {
    if (!value.isObject()) {
        wrongType(value, path, "an object");
    }
    return JsonReader(value, path, QString(), -1);
}

// The object is written out and parsed again into a document of its own, so the reader does not
// depend on the QJsonValue afterwards.
JsonReader JsonReader::toObject(const QJsonValue& value, const QString& path) {
    if (!value.isObject()) {
        throw JsonDecodeError(QStringLiteral("%1: expected an object").arg(path));
    }
    return JsonReader(value.toObject(), path);
}

QString JsonReader::string(const QString& key) const {
    const auto path = [&] { return fieldPath(key); };
    return readString(requiredElement(value_, key, path), path);
}

// Optional covers a missing or null field only: one of another type still throws, as in the other
// optional getters.
std::optional<QString> JsonReader::optionalString(const QString& key) const {
    const auto element = find(value_, key);
    if (!element) {
        return std::nullopt;
    }
    return readString(*element, [&] { return fieldPath(key); });
}

bool JsonReader::boolean(const QString& key) const {
    const auto path = [&] { return fieldPath(key); };
    return readBoolean(requiredElement(value_, key, path), path);
}

std::optional<bool> JsonReader::optionalBoolean(const QString& key) const {
    const auto element = find(value_, key);
    if (!element) {
        return std::nullopt;
    }
    return readBoolean(*element, [&] { return fieldPath(key); });
}

qint64 JsonReader::integer(const QString& key) const {
    const auto path = [&] { return fieldPath(key); };
    return readInteger(requiredElement(value_, key, path), path);
}

std::optional<qint64> JsonReader::optionalInteger(const QString& key) const {
    const auto element = find(value_, key);
    if (!element) {
        return std::nullopt;
    }
    return readInteger(*element, [&] { return fieldPath(key); });
}

double JsonReader::number(const QString& key) const {
    const auto path = [&] { return fieldPath(key); };
    return readNumber(requiredElement(value_, key, path), path);
}

std::optional<double> JsonReader::optionalNumber(const QString& key) const {
    const auto element = find(value_, key);
    if (!element) {
        return std::nullopt;
    }
    return readNumber(*element, [&] { return fieldPath(key); });
}

// The child shares this reader's document and may outlive this reader.
JsonReader JsonReader::object(const QString& key) const {
    return child(required(key), key);
}

std::optional<JsonReader> JsonReader::optionalObject(const QString& key) const {
    const JsonValue value = optional(key);
    return value.isUndefined() ? std::nullopt : std::optional(child(value, key));
}

JsonArray JsonReader::array(const QString& key) const {
    const JsonValue value = required(key);
    if (!value.isArray()) {
        wrongType(value, fieldPath(key), "an array");
    }
    return JsonArray(value);
}

// A missing or null field gives nullopt, while an empty array gives an array of size 0, so callers
// can tell them apart.
std::optional<JsonArray> JsonReader::optionalArray(const QString& key) const {
    const JsonValue value = optional(key);
    if (value.isUndefined()) {
        return std::nullopt;
    }
    if (!value.isArray()) {
        wrongType(value, fieldPath(key), "an array");
    }
    return JsonArray(value);
}

QStringList JsonReader::strings(const QString& key) const {
    const JsonArray values = array(key);
    QStringList result;
    result.reserve(values.size());
    qsizetype index = 0;
    for (const JsonValue& value : values) {
        // The lambda captures index by reference, so a refused element is named by its current
        // place, for example "[2]" for the third. One bad element, null included, fails the whole
        // list.
        result.append(readString(elementOf(value),
                                 [&] { return fieldPath(key) + u'[' + QString::number(index) + u']'; }));
        ++index;
    }
    return result;
}

std::optional<QMap<QString, QString>> JsonReader::optionalStringMap(const QString& key) const {
    const JsonValue value = optional(key);
    if (value.isUndefined()) {
        return std::nullopt;
    }
    if (!value.isObject()) {
        wrongType(value, fieldPath(key), "an object");
    }
    // Built as a std::map, into which the texts move without touching their reference counts.
    std::map<QString, QString> map;
    for (const dom::key_value_pair field : objectOf(value)) {
        // insert_or_assign lets the last of several equal keys win, as find() does; insert would
        // keep the first. A null value inside the map is refused as not a string, although a null
        // map counts as absent.
        map.insert_or_assign(internedKey(field.key), readString(field.value, [&] {
                                 return fieldPath(key) + u'.' + fromUtf8(field.key);
                             }));
    }
    return QMap<QString, QString>(std::move(map));
}
