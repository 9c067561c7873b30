/*
 * Converts packets to and from their text form. parse() moves one position from left to right,
 * recognises each optional part by its first character, and finally has isValidData() match the
 * data to the type. Outgoing packets are built by of() and written by encode() in the same order
 * of parts.
 */
#include "SocketIoPacket.h"

#include "JsonReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Turns the reader's exception into an empty result, so that bad JSON from the server only makes
// parse() fail.
std::optional<JsonValue> parseJsonValue(QStringView text) {
    try {
        return JsonReader::parseValue(text);
    } catch (const JsonDecodeError&) {
        return std::nullopt;
    }
}

bool isValidData(SocketIoPacket::Type type, const JsonValue& data) {
    using Type = SocketIoPacket::Type;
    switch (type) {
    case Type::connect:
        return data.isUndefined() || data.isObject();
    case Type::disconnect:
        return data.isUndefined();
    // The first item must be a string, which lets eventName() take it from a parsed event without
    // checking.
    case Type::event: {
        const JsonArray array = data.toArray();
        return data.isArray() && !array.isEmpty() && array.first().isString();
    }
    case Type::ack:
        return data.isArray();
    case Type::connectError:
        return data.isObject() || data.isString();
    case Type::binaryEvent:
    case Type::binaryAck:
        return false;
    }
    return false;
}

} // namespace

bool SocketIoPacket::isBinary(const QString& text) {
    // The type digits of Type::binaryEvent and Type::binaryAck.
    return text.startsWith(u'5') || text.startsWith(u'6');
}

std::optional<SocketIoPacket> SocketIoPacket::parse(const QString& text) {
    // This range check is what makes the cast to Type below valid.
    if (text.isEmpty() || text.front() < u'0' || text.front() > u'6') {
        return std::nullopt;
    }
    SocketIoPacket packet;
    packet.type = Type(text.front().unicode() - u'0');
    qsizetype position = 1;

    // In 2/admin,17["a"] the comma is at 7, so the namespace is "/admin" and reading goes on at 8;
    // the id 17 ends at 10, where the data starts. Without a comma the whole rest is the
    // namespace.
    if (position < text.size() && text.at(position) == u'/') {
        const qsizetype comma = text.indexOf(u',', position);
        if (comma < 0) {
            packet.nsp = text.mid(position);
            position = text.size();
        } else {
            packet.nsp = text.mid(position, comma - position);
            position = comma + 1;
        }
    }

    const qsizetype idStart = position;
    // isDigit() also accepts digits of other scripts; the bound keeps to ASCII.
    while (position < text.size() && text.at(position).isDigit() && text.at(position).unicode() < 128) {
        ++position;
    }
    if (position > idStart) {
        bool ok = false;
        const qint64 id = text.mid(idStart, position - idStart).toLongLong(&ok);
        // Fails when the digits exceed the range of qint64.
        if (!ok) {
            return std::nullopt;
        }
        packet.id = id;
    }

    if (position < text.size()) {
        const auto data = parseJsonValue(QStringView(text).mid(position));
        if (!data) {
            return std::nullopt;
        }
        packet.data = *data;
    }
    // Runs without data as well, so a bare "2" is refused as an event.
    if (!isValidData(packet.type, packet.data)) {
        return std::nullopt;
    }
    return packet;
}

SocketIoPacket SocketIoPacket::of(Type type, const QJsonValue& data) {
    SocketIoPacket packet;
    packet.type = type;
    // Goes through text to get from Qt's JSON type to JsonValue. A value that is neither array nor
    // object is left out, and the packet then carries no data.
    if (data.isArray()) {
        packet.data = JsonReader::parseValue(QJsonDocument(data.toArray()).toJson(QJsonDocument::Compact));
    } else if (data.isObject()) {
        packet.data = JsonReader::parseValue(QJsonDocument(data.toObject()).toJson(QJsonDocument::Compact));
    }
    return packet;
}

QString SocketIoPacket::encode() const {
    QString text = QString::number(int(type));
    if (nsp != u"/") {
        text += nsp + u',';
    }
    if (id) {
        text += QString::number(*id);
    }
    if (!data.isUndefined()) {
        text += QString::fromUtf8(data.toJson()); // also a refusal's text ("4\"reason\"")
    }
    return text;
}

QString SocketIoPacket::eventName() const {
    return data.toArray().first().toString();
}

JsonArray SocketIoPacket::eventItems() const {
    return data.toArray().withoutFirst();
}
