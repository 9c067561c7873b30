#pragma once

#include <QJsonArray>
#include <QString>

// The printed form of an event's item list for log and console lines: compact JSON in which
// the values of secret-looking keys (passwords, passphrases, pre-shared keys, secrets, tokens,
// keys, cookies, reset codes) are replaced by "<redacted>", at any depth.
class SocketEventText {
public:
    static QString items(const QJsonArray& items);
    static bool isSecretKey(const QString& key);
};
