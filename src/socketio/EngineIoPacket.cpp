/*
 * Converts packets to and from text made of a type digit and the data, and payloads to and from
 * packet lists.
 */
#include "EngineIoPacket.h"

namespace {
constexpr QChar recordSeparator(0x1e);
}

std::optional<EngineIoPacket> EngineIoPacket::parse(const QString& text) {
    if (text.isEmpty()) {
        return std::nullopt;
    }
    const QChar first = text.front();
    // Only these digits have a Type, so the cast below stays in range: "4hi" becomes message with
    // "hi".
    if (first < u'0' || first > u'6') {
        return std::nullopt;
    }
    return EngineIoPacket{Type(first.unicode() - u'0'), text.mid(1)};
}

QString EngineIoPacket::encode() const {
    return QString::number(int(type)) + data;
}

QStringList EngineIoPacket::splitPayload(const QString& payload) {
    // Splitting an empty text would yield one empty packet.
    if (payload.isEmpty()) {
        return {};
    }
    return payload.split(recordSeparator);
}

QString EngineIoPacket::joinPayload(const QStringList& encodedPackets) {
    return encodedPackets.join(recordSeparator);
}
