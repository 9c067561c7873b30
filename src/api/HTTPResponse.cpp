/*
 * Scans the header list from the front, so the first of several fields with one name gives the
 * value.
 */
#include "HTTPResponse.h"

bool HTTPResponse::hasHeader(const QByteArray& name) const {
    for (const auto& [field, value] : headerFields) {
        if (field.compare(name, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

QByteArray HTTPResponse::value(const QByteArray& name) const {
    for (const auto& [field, value] : headerFields) {
        if (field.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    // A header present with an empty value gives the same result; hasHeader tells them apart.
    return {};
}
