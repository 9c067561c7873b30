#pragma once

#include "JsonReader.h"

#include <QString>

#include <optional>

// One device user (a computer signed in to the Orbel). Dates stay text here.
struct APIUser {
    QString id;                                    // "id"
    QString machineName;                           // "machine_name"
    QString custom;                                // "custom"
    QString operatingSystem;                       // "operating_system"
    QString dateCreatedString;                     // "created"
    std::optional<QString> dateLastLoggedInString; // "last_login"

    static APIUser decode(const JsonReader& reader);
    QString toLogString() const;
    bool operator==(const APIUser&) const = default;
};
