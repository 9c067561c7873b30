#include "EngineIoHandshake.h"

#include "JsonReader.h"

namespace {
// A longer heartbeat would leave a dead channel unnoticed for that long (and the sum of the two
// must fit a timer): such a handshake is refused.
constexpr qint64 maxHeartbeatMilliseconds = 10 * 60 * 1000;

bool isHeartbeatInterval(qint64 milliseconds) {
    return milliseconds > 0 && milliseconds <= maxHeartbeatMilliseconds;
}
} // namespace

std::optional<EngineIoHandshake> EngineIoHandshake::parse(const QString& json) {
    try {
        const JsonReader reader = JsonReader::parse(json.toUtf8());
        EngineIoHandshake handshake;
        handshake.sid = reader.string(QStringLiteral("sid"));
        handshake.upgrades = reader.strings(QStringLiteral("upgrades"));
        const qint64 interval = reader.integer(QStringLiteral("pingInterval"));
        const qint64 timeout = reader.integer(QStringLiteral("pingTimeout"));
        handshake.maxPayload = reader.optionalInteger(QStringLiteral("maxPayload")).value_or(0);
        if (handshake.sid.isEmpty() || !isHeartbeatInterval(interval) || !isHeartbeatInterval(timeout) ||
            handshake.maxPayload < 0) {
            return std::nullopt;
        }
        handshake.pingInterval = std::chrono::milliseconds(interval);
        handshake.pingTimeout = std::chrono::milliseconds(timeout);
        return handshake;
    } catch (const JsonDecodeError&) {
        return std::nullopt;
    }
}
