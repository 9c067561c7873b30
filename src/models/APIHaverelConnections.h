#pragma once

#include "JsonReader.h"

#include <QString>

#include <optional>

// The addresses of the Haverel overlay connection.
struct APIHaverelConnections {
    std::optional<QString> serverIp; // "server_ip"
    std::optional<QString> localIp;  // "local_ip"

    static APIHaverelConnections decode(const JsonReader& reader);
    QString toLogString() const;
    bool operator==(const APIHaverelConnections&) const = default;
};
