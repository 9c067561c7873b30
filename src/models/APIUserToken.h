#pragma once

#include "JsonReader.h"

#include <QString>

// Answer to a request for an e-mailed sign-in code. The token id is masked in the log.
struct APIUserToken {
    QString tokenID; // "token_id"

    static APIUserToken decode(const JsonReader& reader);
    QString toLogString() const;
    bool operator==(const APIUserToken&) const = default;
};
