#pragma once

#include "JsonValue.h"

#include <QJsonValue>
#include <QString>

#include <optional>

// One Socket.IO (protocol 5) packet as carried in an Engine.IO message:
// type digit, optional "/namespace,", optional ack id, optional JSON data.
struct SocketIoPacket {
    enum class Type {
        connect = 0,
        disconnect = 1,
        event = 2,
        ack = 3,
        connectError = 4,
        binaryEvent = 5,
        binaryAck = 6
    };

    Type type = Type::event;
    QString nsp = QStringLiteral("/");
    std::optional<qint64> id;
    JsonValue data; // undefined when the packet carries none

    // None when the text is not a well-formed packet: unknown type, bad namespace or id,
    // data that is not JSON, an event whose data is not an array starting with a name, or a
    // binary packet (the client does not take attachments). The data is parsed once, from the
    // text's UTF-8, and read from there.
    static std::optional<SocketIoPacket> parse(const QString& text);
    // Whether the text is of a binary packet type (binary event or ack), which the client does
    // not take, however well-formed.
    static bool isBinary(const QString& text);
    // A packet of the default namespace without ack id.
    static SocketIoPacket of(Type type, const QJsonValue& data = QJsonValue::Undefined);
    QString encode() const;

    // For an event: its name and the items that follow it.
    QString eventName() const;
    JsonArray eventItems() const;
};
