/*
 * Carries out the REST operations as coroutines that share one chain of helpers. deviceRequest
 * describes the call as an APIRequest, fetchValue or fetchNothing sends it, and successValue
 * either gives out the decoded record or throws under the operation's entry in the actions
 * namespace. The operation then turns the record into the type its caller wants. Operations that
 * need a special flag, destination or failure rule call fetch or fetchEmpty themselves. Errors
 * raised while a request is being built come out the same way as reply errors, when the caller
 * awaits the task.
 */
#include "APIClient.h"

#include "APIAccessPoint.h"
#include "APIConnection.h"
#include "APIErrorTable.h"
#include "APIFeatures.h"
#include "APILogUploadResponse.h"
#include "APINetwork.h"
#include "APIOrbelInfo.h"
#include "APIPolicies.h"
#include "APIPurgeResponse.h"
#include "APIUser.h"
#include "APIUserToken.h"
#include "DebugManager.h"
#include "GenericRequests.h"
#include "NetworkingError.h"
#include "OrbelAddress.h"
#include "SocketAlert.h"
#include "UserSettingsManager.h"

#include <QHostAddress>

#include <cmath>
#include <limits>

namespace {
// An operation's name in the API error table.
struct Action {
    // Both members point to string literals, so an Action can be copied into a coroutine frame and
    // stays valid across suspension.
    const char* id;
    const char* name;
};

namespace actions {
// These share their names with the client's methods, so the methods must write actions:: in front;
// the bare name would find the member function instead.
constexpr Action getSession{"getSession", "Retrieve Current User"};
constexpr Action getOrbelInfo{"getOrbelInfo", "Get Orbel Info"};
constexpr Action getCloudStatus{"getCloudStatus", "Get Cloud Status"};
constexpr Action createSession{"createSession", "Sign In"};
constexpr Action requestUserToken{"requestUserToken", "Send Sign-In Token"};
constexpr Action createUser{"createUser", "Create New User"};
constexpr Action deleteSpecificUser{"deleteSpecificUser", "Delete Specific User"};
constexpr Action getAllUsers{"getAllUsers", "Get Users List"};
constexpr Action manualReset{"manualReset", "Manual Factory Reset"};
constexpr Action automaticReset{"automaticReset", "Erase All Settings and Data"};
constexpr Action performReboot{"performReboot", "Perform Reboot"};
constexpr Action requestLogUpload{"requestLogUpload", "Request Log Upload"};
constexpr Action getConnection{"getConnection", "Get Connection Status"};
constexpr Action addSavedNetwork{"addSavedNetwork", "Add Saved Network"};
constexpr Action getAllSavedNetworks{"getAllSavedNetworks", "Get All Saved Networks"};
constexpr Action initiateConnection{"initiateConnection", "Initiate Connection To Network"};
constexpr Action deleteSavedNetwork{"deleteSavedNetwork", "Delete (Forget) A Saved Network"};
constexpr Action endConnection{"endConnection", "Disconnect From Network"};
constexpr Action initiateScan{"initiateScan", "Initiate Network Scan"};
constexpr Action getPolicies{"getPolicies", "Get Policy Information"};
// The geolocation lookup reports its failures under this action too.
constexpr Action getAlerts{"getAlerts", "Get Alerts"};
} // namespace actions

// Being noreturn, it lets value-returning helpers end on a call to it without a return statement.
[[noreturn]] void throwFor(const Action& action, int httpStatus) {
    throwAPIError(QString::fromLatin1(action.id), QString::fromLatin1(action.name), httpStatus);
}

// The decoded reply, or the action's error for the failed status.
template <typename T> const T& successValue(const APIResponse<T>& response, const Action& action) {
    // A success status with a body that does not decode also counts as a failure here, so throwFor
    // may well be given a status such as 200.
    if (!response.result.isSuccess()) {
        throwFor(action, response.httpResponse.statusCode);
    }
    // The reference points into the response, which must therefore outlive every use of it;
    // callers keep the response in a named variable.
    return response.result.value();
}

// A conversion that can still refuse the reply (a version number beyond 64 bits) fails like a
// reply that does not decode.
template <typename T, typename Convert>
auto convertedValue(const APIResponse<T>& response, const Action& action, Convert convert) {
    // This stands outside the try block: a failed status throws straight from here and is not
    // logged as a conversion problem.
    const T& value = successValue(response, action);
    try {
        // Returns the converted value, not the record, so nothing refers to the response
        // afterwards.
        return convert(value);
    } catch (const JsonDecodeError& error) {
        // The log is the only place that keeps the reason for the refusal; the error thrown next
        // carries just the action and the status.
        Log::error(QStringLiteral("Reply of %1 cannot be converted: %2").arg(action.id, error.message()));
        throwFor(action, response.httpResponse.statusCode);
    }
}

// Sends the request and gives its decoded reply, or throws the action's error for a failed status.
template <typename T> QCoro::Task<T> fetchValue(APIRequest request, Action action) {
    // The request and action are taken by value because the coroutine can be suspended here after
    // the caller's own arguments are gone.
    const auto response = co_await fetch<T>(request.urlRequest());
    // Copies the record into the task's result before the local response is destroyed.
    co_return successValue(response, action);
}

// Sends the request without reading the reply; throws the action's error for a failed status.
QCoro::Task<void> fetchNothing(APIRequest request, Action action) {
    // fetchEmpty's result still has a success or failure state, so the same check serves both
    // helpers; the value itself is dropped.
    const auto response = co_await fetchEmpty(request.urlRequest());
    successValue(response, action);
}

// Gives one converted value for each record, in the same order; an empty list gives an empty list.
// The element type follows from what the callable returns, so both lambdas and function pointers
// fit. An exception from the callable abandons the whole list.
template <typename Record, typename Convert>
auto convertedList(const QList<Record>& records, Convert convert) {
    QList<std::invoke_result_t<Convert, const Record&>> values;
    values.reserve(records.size());
    for (const Record& record : records) {
        values.append(convert(record));
    }
    return values;
}

// Keeps "no time given" apart from a time of zero: without a timeout the result is {false, -1},
// while 0 gives {true, 0}. A reply of 12.9 gives {true, 12}, and -0.5 gives {true, 0}.
ResetTimeout resetTimeout(const APIPurgeResponse& reply) {
    if (!reply.timeout) {
        return {false, -1};
    }
    // Whole seconds, truncated toward zero; decoding refused values beyond 64 bits.
    return {true, qint64(std::trunc(*reply.timeout))};
}

// Copies just the name and the id; the network's other members keep their defaults, and the
// record's remaining fields are not passed on.
WifiNetwork savedNetwork(const APINetwork& record) {
    WifiNetwork network;
    network.ssid = record.ssid;
    network.id = record.networkID;
    return network;
}

// Logs the reason and returns the error without throwing it, so the call site has to write the
// throw. It is meant for the point before anything is sent, as the log text says.
NetworkingError invalidAddress(const QString& what) {
    Log::error(QStringLiteral("No request sent: %1").arg(what));
    return NetworkingError::unknown(QStringLiteral("An unknown error has occurred: ") + what);
}
} // namespace

// The time-outs are fixed for the life of the client; no method changes them.
APIClient::APIClient(APIClientTimeouts timeouts)
    : timeouts_(timeouts) {}

// Leaving out the body and passing an empty object are different requests: the first is marked as
// having no body, the second sends "{}" as JSON. A time-out of none is passed on and becomes 30
// seconds in APIRequest::urlRequest.
APIRequest APIClient::deviceRequest(APIRequestMethod method, const QString& encodedPath,
                                    std::optional<double> timeout, std::optional<QJsonObject> body) const {
    // The address is resolved anew at each call, so a changed address takes effect with the next
    // operation and needs no new client.
    const auto url = apiURL(encodedPath);
    if (!url) {
        throw invalidAddress(QStringLiteral("the Orbel's address does not form a URL"));
    }
    APIRequest request;
    request.url = *url;
    request.method = method;
    request.timeoutInterval = timeout;
    request.requestBodyType = body ? APIRequestBodyType::json : APIRequestBodyType::empty;
    request.jsonBody = body.value_or(QJsonObject());
    return request;
}

// Session, device users and the device itself.

QCoro::Task<User> APIClient::getSession() {
    const APIRequest request =
        deviceRequest(APIRequestMethod::get, QStringLiteral("/session/"), timeouts_.standard);
    // The flag belongs to URLRequest and APIRequest has no field for it, so the request is
    // converted here and sent with fetch directly instead of through fetchValue.
    URLRequest sessionCheck = request.urlRequest();
    sessionCheck.unauthorizedIsOrdinary = true; // the answer before signing in
    const auto response = co_await fetch<APIUser>(sessionCheck);
    // If the reply is still a failed one, the getSession error is thrown before any conversion.
    co_return User::fromAPIUser(successValue(response, actions::getSession));
}

// Goes through convertedValue because this conversion can throw JsonDecodeError; callers then see
// the getOrbelInfo error instead. Its time-out is 2 seconds by default.
QCoro::Task<OrbelInfo> APIClient::getOrbelInfo() {
    const auto request = deviceRequest(APIRequestMethod::get, QStringLiteral("/orbel/"), timeouts_.orbelInfo);
    const auto response = co_await fetch<APIOrbelInfo>(request.urlRequest());
    co_return convertedValue(response, actions::getOrbelInfo, &OrbelInfo::fromAPIOrbelInfo);
}

// A failed status or an undecodable body does not throw here but gives the default features.
// Exceptions thrown by the fetch itself, before there is a response, still reach the caller.
QCoro::Task<OrbelFeatures> APIClient::getFeatures() {
    const auto request =
        deviceRequest(APIRequestMethod::get, QStringLiteral("/features/"), timeouts_.standard);
    const auto response = co_await fetch<APIFeatures>(request.urlRequest());
    if (!response.result.isSuccess()) {
        co_return OrbelFeatures::defaults();
    }
    co_return OrbelFeatures::fromAPIFeatures(response.result.value());
}

// Hands the decoded record to the caller as it is, with no conversion to another type.
QCoro::Task<APICloudStatus> APIClient::getCloudStatus() {
    const APIRequest request =
        deviceRequest(APIRequestMethod::get, QStringLiteral("/cloud/"), timeouts_.cloudStatus);
    co_return co_await fetchValue<APICloudStatus>(request, actions::getCloudStatus);
}

// Returns nothing on success: no session value is given to the caller. Completing without an
// exception is the sign that the sign-in was accepted.
QCoro::Task<void> APIClient::createSession(QString id, QString password) {
    const QJsonObject body{{QStringLiteral("id"), id}, {QStringLiteral("password"), password}};
    const APIRequest request =
        deviceRequest(APIRequestMethod::post, QStringLiteral("/session/"), timeouts_.standard, body);
    co_await fetchNothing(request, actions::createSession);
}

// Runs synchronously and builds no request, unlike the coroutines around it. It differs from
// deleting a user or resetting the device, which ask the Orbel to act.
void APIClient::forgetSession() {
    forgetCookies();
}

// Gives back the id from the reply, not a token. createUser takes an id and a token as two
// separate arguments.
QCoro::Task<QString> APIClient::requestUserToken(QString email) {
    const QJsonObject body{{QStringLiteral("email"), email}};
    const APIRequest request = deviceRequest(APIRequestMethod::post, QStringLiteral("/tokenrequests/user"),
                                             timeouts_.standard, body);
    const auto record = co_await fetchValue<APIUserToken>(request, actions::requestUserToken);
    co_return record.tokenID;
}

// All five strings are sent, empty ones included. They share one type, so swapped arguments would
// compile; the order here differs from the order of the body's keys.
QCoro::Task<APIActivation> APIClient::createUser(QString tokenID, QString token, QString operatingSystem,
                                                 QString machineName, QString custom) {
    const QJsonObject body{
        {QStringLiteral("token_id"), tokenID},
        {QStringLiteral("token"), token},
        {QStringLiteral("custom"), custom},
        {QStringLiteral("machine_name"), machineName},
        {QStringLiteral("operating_system"), operatingSystem},
    };
    const APIRequest request =
        deviceRequest(APIRequestMethod::post, QStringLiteral("/users/"), timeouts_.standard, body);
    co_return co_await fetchValue<APIActivation>(request, actions::createUser);
}

// deviceRequest expects a path that is already encoded, so the id passes through pathSegment
// before it is joined to the fixed parts.
QCoro::Task<void> APIClient::deleteSpecificUser(QString id) {
    const APIRequest request = deviceRequest(
        APIRequestMethod::delete_, QStringLiteral("/users/") + pathSegment(id) + u'/', timeouts_.standard);
    co_await fetchNothing(request, actions::deleteSpecificUser);
}

// One failed status or undecodable reply fails the whole call; there is no partial list.
QCoro::Task<QList<User>> APIClient::getAllUsers() {
    const APIRequest request =
        deviceRequest(APIRequestMethod::get, QStringLiteral("/users/"), timeouts_.standard);
    const auto records = co_await fetchValue<QList<APIUser>>(request, actions::getAllUsers);
    co_return convertedList(records, [](const APIUser& record) { return User::fromAPIUser(record); });
}

// Sends the caller's token in the body, which automaticReset does not need. Both share the reset
// time-out, 40 seconds by default, and the same reading of the reply.
QCoro::Task<ResetTimeout> APIClient::manualReset(QString token) {
    const QJsonObject body{{QStringLiteral("token"), token}};
    const APIRequest request =
        deviceRequest(APIRequestMethod::post, QStringLiteral("/purge/manual"), timeouts_.reset, body);
    const auto record = co_await fetchValue<APIPurgeResponse>(request, actions::manualReset);
    co_return resetTimeout(record);
}

// The explicit empty object makes this a JSON request with the body "{}"; without it the request
// would go out with no body and no JSON content type.
QCoro::Task<ResetTimeout> APIClient::automaticReset() {
    const APIRequest request = deviceRequest(APIRequestMethod::post, QStringLiteral("/purge/automatic"),
                                             timeouts_.reset, QJsonObject());
    const auto record = co_await fetchValue<APIPurgeResponse>(request, actions::automaticReset);
    co_return resetTimeout(record);
}

// Completes once a success reply has arrived; it does not wait for the device to come back.
QCoro::Task<void> APIClient::performReboot() {
    const APIRequest request =
        deviceRequest(APIRequestMethod::post, QStringLiteral("/reboot/"), timeouts_.standard);
    co_await fetchNothing(request, actions::performReboot);
}

// None means that the request succeeded but the reply held no upload id; a failure is thrown
// instead. The time-out is 300 seconds by default, the longest of all.
QCoro::Task<std::optional<QString>> APIClient::requestLogUpload() {
    const APIRequest request =
        deviceRequest(APIRequestMethod::put, QStringLiteral("/support/logs/requests"), timeouts_.logUpload);
    const auto record = co_await fetchValue<APILogUploadResponse>(request, actions::requestLogUpload);
    co_return record.uploadId;
}

// Probes the address it is given, not the one in the settings, and so does not use deviceRequest.
// An address that forms no URL counts as unreachable rather than as an error.
QCoro::Task<bool> APIClient::isOrbelReachable(QString ip) {
    const auto url = urlAtAddress(ip, QStringLiteral("/api/v1/orbel/"));
    if (!url) {
        Log::warning(QStringLiteral("No probe sent: the address does not form a URL"));
        co_return false;
    }
    APIRequest request;
    request.url = *url;
    request.method = APIRequestMethod::head;
    request.timeoutInterval = timeouts_.probe;
    request.requestBodyType = APIRequestBodyType::empty;
    // Any router may answer here: the probe pins nothing and sends no cookie.
    URLRequest probe = request.urlRequest();
    // Must be set before the request is sent, since it is what tells the fetch to treat this as a
    // probe of an unknown host.
    probe.destination = URLRequest::Destination::orbelProbe;
    // Declared outside the try block because it is read after it; every path that gets past the
    // block has filled it.
    std::optional<APIResponse<int>> response;
    try {
        response = co_await fetchEmpty(std::move(probe));
    } catch (const NetworkingError&) {
        // This handler has to come before the catch-all, which would otherwise turn a networking
        // error into a plain "not reachable".
        throw;
    } catch (...) {
        co_return false;
    }
    // The status need not be a success: a 404 with the version header gives true, a 200 without it
    // gives false, and a 503 gives true even without the header.
    co_return response->httpResponse.hasHeader("Yorv-Software-Version") ||
        response->httpResponse.statusCode == 503;
}

// Uplink, networks, scan, policy and alerts.

QCoro::Task<Connection> APIClient::getConnection() {
    const APIRequest request =
        deviceRequest(APIRequestMethod::get, QStringLiteral("/connection/"), timeouts_.standard);
    const auto record = co_await fetchValue<APIConnection>(request, actions::getConnection);
    co_return Connection::fromAPIConnection(record);
}

// The priority sent is always 0. The reply's record becomes the result, so the id is the one the
// Orbel reports.
QCoro::Task<WifiNetwork> APIClient::addSavedNetwork(QString ssid, std::optional<QString> password,
                                                    bool hidden) {
    QJsonObject body{
        {QStringLiteral("ssid"), ssid},
        {QStringLiteral("priority"), 0},
        {QStringLiteral("hidden"), hidden},
    };
    // With no password the key is left out altogether; an empty but present password is sent as an
    // empty string.
    if (password) {
        body.insert(QStringLiteral("password"), *password);
    }
    const APIRequest request =
        deviceRequest(APIRequestMethod::put, QStringLiteral("/networks/"), timeouts_.standard, body);
    const auto record = co_await fetchValue<APINetwork>(request, actions::addSavedNetwork);
    co_return savedNetwork(record);
}

// Shares savedNetwork with addSavedNetwork, so both describe a network in the same way.
QCoro::Task<QList<WifiNetwork>> APIClient::getAllSavedNetworks() {
    const APIRequest request =
        deviceRequest(APIRequestMethod::get, QStringLiteral("/networks/"), timeouts_.standard);
    const auto records = co_await fetchValue<QList<APINetwork>>(request, actions::getAllSavedNetworks);
    co_return convertedList(records, &savedNetwork);
}

// Takes the id of a saved network, not its name. The time-out is 65 seconds by default, well above
// the standard one.
QCoro::Task<Connection> APIClient::initiateConnection(qint64 networkID) {
    const QJsonObject body{{QStringLiteral("network_id"), networkID}};
    const APIRequest request = deviceRequest(APIRequestMethod::put, QStringLiteral("/connection/"),
                                             timeouts_.initiateConnection, body);
    const auto record = co_await fetchValue<APIConnection>(request, actions::initiateConnection);
    co_return Connection::fromAPIConnection(record);
}

// The id is a number and forms plain digits in the path, so it needs no pathSegment call.
QCoro::Task<void> APIClient::deleteSavedNetwork(qint64 networkID) {
    const APIRequest request = deviceRequest(
        APIRequestMethod::delete_, QStringLiteral("/networks/%1/").arg(networkID), timeouts_.standard);
    co_await fetchNothing(request, actions::deleteSavedNetwork);
}

// Uses the same path as getConnection and initiateConnection; the HTTP method alone tells the
// three apart.
QCoro::Task<void> APIClient::endConnection() {
    const APIRequest request =
        deviceRequest(APIRequestMethod::delete_, QStringLiteral("/connection/"), timeouts_.standard);
    co_await fetchNothing(request, actions::endConnection);
}

// The reply to this request already holds the access points, so there is no second call to collect
// results.
QCoro::Task<QList<AccessPoint>> APIClient::initiateScan() {
    const APIRequest request =
        deviceRequest(APIRequestMethod::post, QStringLiteral("/scan/"), timeouts_.scan);
    const auto records = co_await fetchValue<QList<APIAccessPoint>>(request, actions::initiateScan);
    co_return convertedList(records, &AccessPoint::fromAPIAccessPoint);
}

// Reduces the record to its one internet access flag. False is an answer from the Orbel; a failed
// request throws.
QCoro::Task<bool> APIClient::getPolicies() {
    const APIRequest request =
        deviceRequest(APIRequestMethod::get, QStringLiteral("/policies/"), timeouts_.standard);
    const auto record = co_await fetchValue<APIPolicies>(request, actions::getPolicies);
    co_return record.internetAccessPermitted;
}

QCoro::Task<QList<DeviceAlert>> APIClient::getAlerts() {
    const APIRequest request =
        deviceRequest(APIRequestMethod::get, QStringLiteral("/alerts/"), timeouts_.standard);
    const auto records = co_await fetchValue<QList<SocketAlert>>(request, actions::getAlerts);
    QList<DeviceAlert> alerts;
    for (const SocketAlert& record : records) {
        // A record that gives no DeviceAlert is skipped without an error: three records of which
        // one is refused give two alerts, in their original order.
        if (auto alert = DeviceAlert::fromSocketAlert(record)) {
            alerts.append(*alert);
        }
    }
    co_return alerts;
}

// Asks the configured geolocation service instead of the Orbel, so it builds its own URL and
// request.
QCoro::Task<APIWhois> APIClient::whois(QString ip) {
    QHostAddress address;
    // Text that is not an IP address, a host name for instance, is refused before any request is
    // built.
    if (!address.setAddress(ip)) {
        throw invalidAddress(QStringLiteral("the address to look up is not an IP address"));
    }
    QString service = UserSettingsManager::shared().geolocationServiceURL();
    // Strips all trailing slashes, so a setting with none, one or several gives exactly one before
    // the address.
    while (service.endsWith(u'/')) {
        service.chop(1);
    }
    // The colon is exempt from encoding so that IPv6 addresses keep their usual form, while the
    // percent sign before a scope id becomes "%25". Strict mode makes a malformed setting invalid
    // instead of repairing it.
    const QUrl url(service + u'/' + QString::fromLatin1(QUrl::toPercentEncoding(address.toString(), ":")) +
                       QStringLiteral("/json/"),
                   QUrl::StrictMode);
    // A relative URL can be valid and yet have no host, so both checks are needed.
    if (!url.isValid() || url.host().isEmpty()) {
        throw invalidAddress(QStringLiteral("the geolocation service's address does not form a URL"));
    }
    APIRequest request;
    request.url = url;
    request.method = APIRequestMethod::get;
    request.timeoutInterval = timeouts_.standard;
    request.requestBodyType = APIRequestBodyType::empty;
    URLRequest urlRequest = request.urlRequest();
    // Marks the request as going to an outside service; deviceRequest's callers leave the
    // destination at its default.
    urlRequest.destination = URLRequest::Destination::publicService;
    const auto response = co_await fetch<APIWhois>(std::move(urlRequest));
    co_return successValue(response, actions::getAlerts);
}
