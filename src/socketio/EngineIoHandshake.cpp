#include "EngineIoHandshake.h"

#include "JsonReader.h"

std::optional<EngineIoHandshake> EngineIoHandshake::parse(const QString& json) {
    try {
        const JsonReader reader = JsonReader::parse(json.toUtf8());
        EngineIoHandshake handshake;
        handshake.sid = reader.string(QStringLiteral("sid"));
        handshake.upgrades = reader.strings(QStringLiteral("upgrades"));
        const qint64 interval = reader.integer(QStringLiteral("pingInterval"));
        const qint64 timeout = reader.integer(QStringLiteral("pingTimeout"));
        handshake.maxPayload = reader.optionalInteger(QStringLiteral("maxPayload")).value_or(0);
        if (handshake.sid.isEmpty() || interval <= 0 || timeout <= 0 || handshake.maxPayload < 0) {
            return std::nullopt;
        }
        handshake.pingInterval = std::chrono::milliseconds(interval);
        handshake.pingTimeout = std::chrono::milliseconds(timeout);
        return handshake;
    } catch (const JsonDecodeError&) {
        return std::nullopt;
    }
}
