#pragma once

#include "JsonReader.h"

#include <QString>

// Credentials of a device user just created. The password is masked in the log.
struct APIActivation {
    QString id;       // "id"
    QString password; // "password"

    static APIActivation decode(const JsonReader& reader);
    QString toLogString() const;
    bool operator==(const APIActivation&) const = default;
};
