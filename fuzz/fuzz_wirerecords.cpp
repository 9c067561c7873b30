// The strict reader over the wire records: the first byte picks the record (or list of records),
// the rest is the JSON text. A record either decodes or fails with JsonDecodeError; one that
// decodes is described for the log.
#include "APIAccessPoint.h"
#include "APIConnection.h"
#include "APIFeatures.h"
#include "APILogUploadResponse.h"
#include "APINetwork.h"
#include "APIOrbelInfo.h"
#include "APIPolicies.h"
#include "APIPurgeResponse.h"
#include "APIScanResult.h"
#include "APIUser.h"
#include "APIWhois.h"
#include "SocketAlert.h"
#include "SocketCaptivePortalMode.h"
#include "SocketCloudState.h"
#include "SocketNetworkConfiguration.h"
#include "WireRecord.h"

#include <cstdint>

namespace {
template <WireRecord T> void decodeOne(const QByteArray& json) {
    (void)T::decode(JsonReader::parse(json)).toLogString();
}
template <WireRecord T> void decodeList(const QByteArray& json) {
    (void)describeRecordList(decodeRecordList<T>(JsonReader::parseArray(json)));
}

// The order is the seed corpus's first byte (fuzz/make-seeds.js): keep them together.
constexpr void (*decoders[])(const QByteArray&) = {
    decodeOne<APIOrbelInfo>,
    decodeOne<APIFeatures>,
    decodeOne<APIUser>,
    decodeList<APIUser>,
    decodeOne<APIPurgeResponse>,
    decodeOne<APILogUploadResponse>,
    decodeOne<APIConnection>,
    decodeList<APIAccessPoint>,
    decodeOne<APIScanResult>,
    decodeList<APINetwork>,
    decodeOne<APIPolicies>,
    decodeOne<APIWhois>,
    decodeOne<SocketAlert>,
    decodeList<SocketAlert>,
    decodeOne<SocketCloudState>,
    decodeOne<SocketNetworkConfiguration>,
    decodeOne<SocketCaptivePortalMode>,
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const QByteArray json(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    try {
        decoders[data[0] % std::size(decoders)](json);
    } catch (const JsonDecodeError&) {
    }
    return 0;
}
