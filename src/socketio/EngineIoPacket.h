#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One Engine.IO (revision 4) packet in its text form: a type digit followed by its data.
struct EngineIoPacket {
    enum class Type { open = 0, close = 1, ping = 2, pong = 3, message = 4, upgrade = 5, noop = 6 };

    Type type = Type::noop;
    QString data;

    // None for an empty text, an unknown type or a binary ("b"-prefixed) packet.
    static std::optional<EngineIoPacket> parse(const QString& text);
    QString encode() const;

    // A polling payload holds packets separated by the record separator 0x1e.
    static QStringList splitPayload(const QString& payload);
    static QString joinPayload(const QStringList& encodedPackets);

    friend bool operator==(const EngineIoPacket&, const EngineIoPacket&) = default;
};
