#pragma once

#include "JsonValue.h"

#include <QJsonArray>
#include <QString>

#include <string_view>

// The printed form of an event's item list for log and console lines: compact JSON in which
// the values of secret-looking keys (passwords, passphrases, pre-shared keys, secrets, tokens,
// keys, cookies, reset codes) are replaced by "<redacted>", at any depth.
class SocketEventText {
public:
    static QString items(const QJsonArray& items);
    // The same, written once straight from the parsed items.
    static QString items(const JsonArray& items);
    static bool isSecretKey(const QString& key);
    // The same for a key as UTF-8, without converting the usual plain-ASCII keys.
    static bool isSecretKey(std::string_view key);
};
