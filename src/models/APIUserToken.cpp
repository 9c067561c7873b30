#include "APIUserToken.h"

#include "RecordDescription.h"

APIUserToken APIUserToken::decode(const JsonReader& r) {
    return {r.string(QStringLiteral("token_id"))};
}

QString APIUserToken::toLogString() const {
    // The token id is half of what creates a device user: never logged.
    return RecordDescription(QStringLiteral("APIUserToken")).secret(QStringLiteral("tokenID")).text();
}
