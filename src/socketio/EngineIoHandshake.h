#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// The data of the Engine.IO open packet:
// {"sid","upgrades","pingInterval","pingTimeout","maxPayload"}.
struct EngineIoHandshake {
    QString sid;
    QStringList upgrades;
    std::chrono::milliseconds pingInterval{0};
    std::chrono::milliseconds pingTimeout{0};
    qint64 maxPayload = 0;

    // None when the text is not such an object (missing sid, wrong types), or when an interval is
    // not positive or longer than 10 minutes.
    static std::optional<EngineIoHandshake> parse(const QString& json);

    // Without a ping for this long the connection counts as lost.
    std::chrono::milliseconds heartbeatTimeout() const { return pingInterval + pingTimeout; }
};
