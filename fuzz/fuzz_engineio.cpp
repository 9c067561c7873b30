// Engine.IO: a polling payload split into packets, each packet read, and the handshake read.
// A packet that reads must encode back to its own text.
#include "EngineIoHandshake.h"
#include "EngineIoPacket.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QString& part : EngineIoPacket::splitPayload(text)) {
        if (const auto packet = EngineIoPacket::parse(part)) {
            if (packet->encode() != part) {
                std::abort();
            }
            if (packet->type == EngineIoPacket::Type::open) {
                (void)EngineIoHandshake::parse(packet->data);
            }
        }
    }
    (void)EngineIoHandshake::parse(text);
    return 0;
}
