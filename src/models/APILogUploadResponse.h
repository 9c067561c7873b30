#pragma once

#include "JsonReader.h"

#include <QString>

#include <optional>

// Answer to a request that the Orbel upload its logs.
struct APILogUploadResponse {
    std::optional<QString> uploadId; // "upload_id"

    static APILogUploadResponse decode(const JsonReader& reader);
    QString toLogString() const;
    bool operator==(const APILogUploadResponse&) const = default;
};
