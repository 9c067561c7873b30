// Socket.IO: one packet as the client reads it from an Engine.IO message. A packet that reads is
// used as the client uses it: an event's name and items, and encoded again.
#include "SocketIoPacket.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto packet = SocketIoPacket::parse(text);
    if (!packet) {
        return 0;
    }
    if (packet->type == SocketIoPacket::Type::event) {
        if (packet->eventName().isNull()) {
            std::abort(); // an event always has a name
        }
        (void)packet->eventItems();
    }
    // What is encoded again reads again.
    if (!SocketIoPacket::parse(packet->encode())) {
        std::abort();
    }
    return 0;
}
