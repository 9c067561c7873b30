/*
 * Feeds JSON samples to the decoders of the wire record types and checks which are accepted, how
 * the values come out, what an error says and what a log description hides. The accept-or-refuse
 * cases are a table: each row names a record, a lookup by that name finds a type-erased decoder,
 * and the row passes when decoding throws or succeeds as the row expects. Helpers build valid JSON
 * to which a row adds or overrides keys, so that a single deviation decides the outcome. The other
 * tests call the types directly, since they look at decoded fields and messages.
 */
#include "APIActivation.h"
#include "APIConnection.h"
#include "APIFeatures.h"
#include "APILogUploadResponse.h"
#include "APIOrbelInfo.h"
#include "APIPolicies.h"
#include "APIPurgeResponse.h"
#include "APIScanResult.h"
#include "APIUser.h"
#include "APIUserToken.h"
#include "APIWhois.h"
#include "SocketAlert.h"
#include "SocketCaptivePortalMode.h"
#include "SocketCloudState.h"
#include "SocketNetworkConfiguration.h"
#include "WireRecord.h"

#include "TestEnvironment.h"

#include <functional>

namespace {
using Decoder = std::function<void(const QByteArray&)>;

// Erases the record type, so that decoders of unrelated types fit in one table. The decoded value
// is dropped: a row only asks whether parsing or decoding throws, and the exception passes through
// to the caller.
template <WireRecord T> Decoder decoderOf() {
    return [](const QByteArray& json) { T::decode(JsonReader::parse(json)); };
}

// The same for a document whose root is an array of records. Its table names end in [] to keep
// them apart from the single-record decoders.
template <WireRecord T> Decoder listDecoderOf() {
    return [](const QByteArray& json) { decodeRecordList<T>(JsonReader::parseArray(json)); };
}

// Built once, at the first call, and then shared by all rows. A name that is not in the table
// yields an empty Decoder, and calling that throws std::bad_function_call. decoding() does not
// catch this type, so a misspelt name cannot pass as a refused record.
const QHash<QString, Decoder>& decoders() {
    static const QHash<QString, Decoder> all{
        {QStringLiteral("APIOrbelInfo"), decoderOf<APIOrbelInfo>()},
        {QStringLiteral("APIFeatures"), decoderOf<APIFeatures>()},
        {QStringLiteral("APIUser"), decoderOf<APIUser>()},
        {QStringLiteral("APIUser[]"), listDecoderOf<APIUser>()},
        {QStringLiteral("APIPurgeResponse"), decoderOf<APIPurgeResponse>()},
        {QStringLiteral("APILogUploadResponse"), decoderOf<APILogUploadResponse>()},
        {QStringLiteral("APIConnection"), decoderOf<APIConnection>()},
        {QStringLiteral("APIAccessPoint"), decoderOf<APIAccessPoint>()},
        {QStringLiteral("APIScanResult"), decoderOf<APIScanResult>()},
        {QStringLiteral("APINetwork[]"), listDecoderOf<APINetwork>()},
        {QStringLiteral("APIPolicies"), decoderOf<APIPolicies>()},
        {QStringLiteral("APIWhois"), decoderOf<APIWhois>()},
        {QStringLiteral("SocketAlert"), decoderOf<SocketAlert>()},
        {QStringLiteral("SocketCloudState"), decoderOf<SocketCloudState>()},
        {QStringLiteral("SocketNetworkConfiguration"), decoderOf<SocketNetworkConfiguration>()},
        {QStringLiteral("SocketCaptivePortalMode"), decoderOf<SocketCaptivePortalMode>()},
    };
    return all;
}

// A connection object with every required key; `extra` is spliced in (keys later in an object win).
QByteArray connection(const char* extra = "") {
    // The closing brace is added last and the comma only when there is something to add, so the
    // result is valid JSON either way. `extra` is therefore bare members without braces or a
    // leading comma: "bss":null gives ..."network_addresses":{},"bss":null}.
    return QByteArray(R"({"connected":true,"haverel_state":"connected","captive_portal_detected":false,)"
                      R"("forwarding":true,"internet_access":true,"network_addresses":{})") +
           (*extra ? QByteArray(",") + extra : QByteArray()) + "}";
}

// Works like connection(), with the same form of `extra`. Region, region_code and city are left
// out because a record decodes without them. A row makes a required key unusable by appending it
// again with a null or a value of the wrong type.
QByteArray whois(const char* extra = "") {
    return QByteArray(
               R"({"ip":"203.0.113.9","version":"IPv4","country_code":"NL","country_capital":"Amsterdam",)"
               R"("country_name":"Netherlands","country":"NL","continent_code":"EU","in_eu":true,)"
               R"("postal":"1012","latitude":52.37,"longitude":4.89,"timezone":"Europe/Amsterdam",)"
               R"("utc_offset":"+0100","country_calling_code":"+31","country_area":41850,)"
               R"("country_population":17000000,"asn":"AS1136","org":"Example")") +
           (*extra ? QByteArray(",") + extra : QByteArray()) + "}";
}

// Members only, without the braces, so that a row can append last_login or place the user inside a
// list.
constexpr const char* user =
    R"("id":"u1","machine_name":"desk","custom":"Mine","operating_system":"Debian 12.0.0","created":"2024-03-05T10:20:30Z")";
} // namespace

// QTest runs the private slots as tests, and decoding_data() supplies the rows for decoding(). A
// Q_OBJECT class defined in a source file needs the .moc include at the end, after the class is
// complete.
class TestWireRecords : public QObject {
    Q_OBJECT

private slots:
    // Most rows come in pairs or groups around one rule: a form that must decode next to a near
    // miss that must not. The columns have to exist before the first row is added.
    void decoding_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("decodes");
        // Values are streamed in the order of the columns above; a different order or type would
        // not match what decoding() fetches.
        auto row = [](const char* name, const char* record, const QByteArray& json, bool decodes) {
            QTest::newRow(name) << QString::fromLatin1(record) << json << decodes;
        };
        // A QByteArray, because "{" + user would be an addition of two character pointers, which
        // does not compile.
        const QByteArray u(user);

        // The MACs of the uplinks may be missing, but the microsegment MAC may not. The next row
        // has it the other way round and is refused.
        row("info without uplink MACs", "APIOrbelInfo",
            R"({"hardware_version":"2","mac_addresses":{"microsegment":"aa"},"model":"ENDPOINT","serial":"S1","software_version":"1.2.3"})",
            true);
        row("info without microsegment MAC", "APIOrbelInfo",
            R"({"hardware_version":"2","mac_addresses":{"wifi":"aa"},"model":"ENDPOINT","serial":"S1","software_version":"1.2.3"})",
            false);
        row("features", "APIFeatures",
            R"({"wan":{"ethernet":true,"wifi":false},"microsegment":{"usb":true}})", true);
        // Booleans are strict: the numbers 1 and 0 do not stand for true and false.
        row("features with 1 and 0", "APIFeatures",
            R"({"wan":{"ethernet":1,"wifi":0},"microsegment":{"usb":true}})", false);
        row("features as an array", "APIFeatures", R"([{"wan":{}}])", false);

        // An absent key and a null are equal for an optional field. A present value of the wrong
        // type is still an error and is not treated as absent, as the row with 0 shows.
        row("user without last_login", "APIUser", "{" + u + "}", true);
        row("user with null last_login", "APIUser", "{" + u + R"(,"last_login":null})", true);
        row("user with numeric last_login", "APIUser", "{" + u + R"(,"last_login":0})", false);
        row("user without custom", "APIUser",
            R"({"id":"u1","machine_name":"desk","operating_system":"x","created":"y"})", false);
        // Keys are matched with their case: "ID" does not supply the required "id".
        row("user key in other case", "APIUser",
            R"({"ID":"u1","machine_name":"desk","custom":"c","operating_system":"x","created":"y"})", false);
        row("empty user list", "APIUser[]", "[]", true);
        // The first element is valid and the second has no id. One bad element refuses the whole
        // list; it is not skipped.
        row("user list with one bad element", "APIUser[]",
            "[{" + u + R"(},{"machine_name":"desk","custom":"c","operating_system":"x","created":"y"}])",
            false);

        row("purge minimal", "APIPurgeResponse", R"({"reboot_required":false})", true);
        // The optional keys are present and well formed here, which does not make up for the
        // missing required one.
        row("purge without reboot_required", "APIPurgeResponse", R"({"rebooting":true,"timeout":60})", false);
        row("purge with text timeout", "APIPurgeResponse", R"({"reboot_required":true,"timeout":"60"})",
            false);
        row("log upload empty", "APILogUploadResponse", "{}", true);
        row("log upload numeric id", "APILogUploadResponse", R"({"upload_id":17})", false);

        row("connection minimal", "APIConnection", connection(), true);
        row("connection with null bss and network", "APIConnection",
            connection(R"("bss":null,"network":null)"), true);
        // Written out in full, because connection() can add or override a key but cannot leave one
        // out.
        row("connection without network_addresses", "APIConnection",
            R"({"connected":true,"haverel_state":"connected","captive_portal_detected":false,"forwarding":true,"internet_access":true})",
            false);
        // The text now has haverel_state twice, first "connected" and then "Connected". The row is
        // refused only because the later one counts, and because the state names are compared with
        // their case.
        row("overlay state in capitals", "APIConnection", connection(R"("haverel_state":"Connected")"),
            false);
        row("overlay state outside the six", "APIConnection", connection(R"("haverel_state":"up")"), false);
        // The bss block as a whole is optional, but once it is present its own required keys
        // apply, and a fault inside it fails the outer record.
        row("bss without security_mode", "APIConnection",
            connection(R"("bss":{"signal_strength":50,"ssid":"a"})"), false);
        row("wired block with a number", "APIConnection",
            connection(R"("wired_network_addresses":{"local_ip":10})"), false);
        // The level has no lower bound at zero, so -40 decodes. It must be a whole number, though:
        // 57.5 below is refused, not rounded, and "57" is not converted.
        row("access point level -40", "APIAccessPoint",
            R"({"signal_strength":-40,"ssid":"a","security_mode":"x"})", true);
        row("access point fractional level", "APIAccessPoint",
            R"({"signal_strength":57.5,"ssid":"a","security_mode":"x"})", false);
        row("access point text level", "APIAccessPoint",
            R"({"signal_strength":"57","ssid":"a","security_mode":"x"})", false);
        row("scan result empty", "APIScanResult", R"({"visible_aps":[],"timestamp":"t"})", true);
        row("scan result without timestamp", "APIScanResult", R"({"visible_aps":[]})", false);
        // The id "7" in the second element is text and is not converted to a number, so the list
        // fails although its first element is good.
        row("saved network list with text id", "APINetwork[]",
            R"([{"network_id":1,"priority":0,"ssid":"a"},{"network_id":"7","priority":0,"ssid":"b"}])",
            false);
        row("saved network without priority", "APINetwork[]", R"([{"network_id":1,"ssid":"a"}])", false);
        // The text "false" must not be read as a boolean, since a non-empty string could easily be
        // taken for true.
        row("policy as text", "APIPolicies", R"({"internet_access_permitted":"false"})", false);

        row("whois with null region, code and city", "APIWhois",
            whois(R"("region":null,"region_code":null,"city":null)"), true);
        // Null only works for optional fields. For the required postal it counts as no value,
        // unlike the three keys in the row above.
        row("whois without postal", "APIWhois", whois(R"("postal":null)"), false);
        // JSON has one number type, so 52 is accepted where a fractional value is expected. The
        // reverse fails below: a population of 1.5 does not fit a whole-number field.
        row("whois integer latitude", "APIWhois", whois(R"("latitude":52)"), true);
        row("whois text latitude", "APIWhois", whois(R"("latitude":"52")"), false);
        row("whois in_eu as 0", "APIWhois", whois(R"("in_eu":0)"), false);
        row("whois fractional population", "APIWhois", whois(R"("country_population":1.5)"), false);
        // 1e30 is a whole number but far above the largest 64-bit integer, about 1.8e19 even when
        // unsigned. It has to be refused and not wrapped or clamped.
        row("whois population beyond 64 bits", "APIWhois", whois(R"("country_population":1e30)"), false);
        row("whois numeric asn", "APIWhois", whois(R"("asn":1136)"), false);

        row("alert without data", "SocketAlert", R"({"code":17,"message":"m","timestamp":"t"})", true);
        // The values in data are text. The valid ip_address does not help: the numeric port
        // refuses the whole alert.
        row("alert with a number in data", "SocketAlert",
            R"({"code":17,"message":"m","timestamp":"t","data":{"ip_address":"1.2.3.4","port":80}})", false);
        row("alert with numeric timestamp", "SocketAlert", R"({"code":17,"message":"m","timestamp":5})",
            false);
        row("alert with text code", "SocketAlert", R"({"code":"17","message":"m","timestamp":"t"})", false);
        row("cloud state", "SocketCloudState", R"({"state":{"connected":true}})", true);
        // The connected flag must sit inside the state object; the same flag at the root is not
        // found.
        row("cloud state flat", "SocketCloudState", R"({"connected":true})", false);
        row("network configuration without dhcp", "SocketNetworkConfiguration",
            R"({"current_gateway":"a","new_gateway":"b"})", true);
        row("network configuration with text dhcp", "SocketNetworkConfiguration",
            R"({"current_gateway":"a","new_gateway":"b","dhcp":"false"})", false);
        // Unknown keys are ignored, so "extra" does no harm. In the next row "enabled" is such an
        // unknown key, which leaves the required "active" missing.
        row("captive portal", "SocketCaptivePortalMode", R"({"active":false,"extra":1})", true);
        row("captive portal without active", "SocketCaptivePortalMode", R"({"enabled":true})", false);
        row("captive portal with text", "SocketCaptivePortalMode", R"({"active":"yes"})", false);
    }
    // Only JsonDecodeError counts as a refusal. Any other exception leaves the function, so a
    // crash-like failure is not mistaken for an expected one.
    void decoding() {
        QFETCH(QString, record);
        QFETCH(QByteArray, json);
        QFETCH(bool, decodes);
        bool decoded = false;
        try {
            decoders().value(record)(json);
            decoded = true;
        } catch (const JsonDecodeError& error) {
            // The message is printed only for a row that should have decoded, where it explains
            // the failure; for the others the error is the expected result.
            if (decodes) {
                qWarning() << error.message();
            }
        }
        QCOMPARE(decoded, decodes);
    }

    // Decoding must not round, fill in or normalise: a timeout of 12.5 keeps its fraction, and a
    // missing rebooting is nullopt, which differs from false.
    void valuesAreKeptAsSent() {
        const auto purge =
            APIPurgeResponse::decode(JsonReader::parse(R"({"reboot_required":true,"timeout":30})"));
        QCOMPARE(purge.timeout, std::optional<double>(30.0));
        QCOMPARE(purge.rebooting, std::nullopt);
        QCOMPARE(
            APIPurgeResponse::decode(JsonReader::parse(R"({"reboot_required":true,"timeout":12.5})")).timeout,
            std::optional<double>(12.5));

        const auto point = APIAccessPoint::decode(
            JsonReader::parse(R"({"signal_strength":-40,"ssid":"a","security_mode":"NONE"})"));
        QCOMPARE(point.signalStrength, -40);
        QCOMPARE(point.securityModeString, QStringLiteral("NONE"));

        // Covers several rules at once: the appended "disabled" beats the helper's "connected",
        // the unknown "extra" is ignored, and an absent gateway stays nullopt beside a local
        // address that is set.
        const auto c = APIConnection::decode(JsonReader::parse(connection(
            R"("haverel_state":"disabled","wired_network_addresses":{"local_ip":"10.0.0.2"},"extra":[1])")));
        QCOMPARE(c.haverelState, HaverelState::disabled);
        QCOMPARE(c.wiredNetworkAddresses->localIp, std::optional<QString>(QStringLiteral("10.0.0.2")));
        QCOMPARE(c.wiredNetworkAddresses->gatewayIp, std::nullopt);
        QCOMPARE(c.bss, std::nullopt);

        const auto alert = SocketAlert::decode(JsonReader::parse(
            R"({"code":17,"message":"m","timestamp":"t","id":9,"data":{"ip_address":"1.2.3.4","country_code":"US"}})"));
        QCOMPARE(alert.data->value(QStringLiteral("country_code")), QStringLiteral("US"));

        // The appended integer 52 replaces 52.37 and arrives as 52.0. City is absent from the
        // helper's text and comes out as nullopt, not as an empty string.
        const auto info = APIWhois::decode(JsonReader::parse(whois(R"("latitude":52)")));
        QCOMPARE(info.latitude, 52.0);
        QCOMPARE(info.city, std::nullopt);
    }

    // The path starts with $ for the root and adds a key for each level, so a fault in a nested
    // record names the outer key too. QFAIL is reached only when decode() does not throw, which
    // would otherwise let the test pass unnoticed.
    void errorsNameTheKeyPath() {
        try {
            APIConnection::decode(
                JsonReader::parse(connection(R"("bss":{"signal_strength":50,"ssid":"a"})")));
            QFAIL("decoded");
        } catch (const JsonDecodeError& error) {
            QVERIFY2(error.message().contains(QStringLiteral("$.bss.security_mode")),
                     qPrintable(error.message()));
        }
        try {
            APIConnection::decode(JsonReader::parse(connection(R"("haverel_state":"up")")));
            QFAIL("decoded");
        } catch (const JsonDecodeError& error) {
            QVERIFY2(error.message().contains(QStringLiteral("$.haverel_state")),
                     qPrintable(error.message()));
        }
    }

    // Records are logged through their descriptions: secrets never show, outside text stays one line.
    void logDescriptionsMaskSecrets() {
        // The first value is an identifier that should stay readable, the second a secret.
        // Checking for the shorter "hunter2" also catches a description that cuts the secret off
        // but shows its beginning.
        const APIActivation activation{QStringLiteral("user-7"), QStringLiteral("hunter2-secret")};
        const QString text = activation.toLogString();
        QVERIFY2(text.contains(QStringLiteral("user-7")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("hunter2")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("<redacted>")));

        const APIUserToken token{QStringLiteral("tok-123")};
        QVERIFY(!token.toLogString().contains(QStringLiteral("tok-123")));

        // A network name comes from outside and may contain a line break. Written as it is, the
        // rest of it would look like a log entry of its own.
        const APINetwork network{1, 0, QStringLiteral("evil\n2026 [error] forged")};
        QVERIFY(!network.toLogString().contains(u'\n'));
    }
};

ORBEL_TEST_MAIN(TestWireRecords)
#include "tst_wirerecords.moc"
