/*
 * Holds the internet-access permission, which is denied in a default-constructed record until
 * decode supplies a value.
 */
#pragma once

#include "JsonReader.h"

// The Orbel's internet-access policy.
struct APIPolicies {
    bool internetAccessPermitted = false; // "internet_access_permitted"

    static APIPolicies decode(const JsonReader& reader);
    QString toLogString() const;
    bool operator==(const APIPolicies&) const = default;
};
