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
    const char* id;
    const char* name;
};

namespace actions {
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

[[noreturn]] void throwFor(const Action& action, int httpStatus) {
    throwAPIError(QString::fromLatin1(action.id), QString::fromLatin1(action.name), httpStatus);
}

// The decoded reply, or the action's error for the failed status.
template <typename T> const T& successValue(const APIResponse<T>& response, const Action& action) {
    if (!response.result.isSuccess()) {
        throwFor(action, response.httpResponse.statusCode);
    }
    return response.result.value();
}

// A conversion that can still refuse the reply (a version number beyond 64 bits) fails like a
// reply that does not decode.
template <typename T, typename Convert>
auto convertedValue(const APIResponse<T>& response, const Action& action, Convert convert) {
    const T& value = successValue(response, action);
    try {
        return convert(value);
    } catch (const JsonDecodeError& error) {
        Log::error(QStringLiteral("Reply of %1 cannot be converted: %2").arg(action.id, error.message()));
        throwFor(action, response.httpResponse.statusCode);
    }
}

ResetTimeout resetTimeout(const APIPurgeResponse& reply) {
    if (!reply.timeout) {
        return {false, -1};
    }
    // Whole seconds, truncated toward zero, held within the 64-bit range.
    constexpr double limit = 9223372036854775808.0; // 2^63
    const double seconds = std::trunc(*reply.timeout);
    if (seconds >= limit) {
        return {true, std::numeric_limits<qint64>::max()};
    }
    if (seconds < -limit) {
        return {true, std::numeric_limits<qint64>::min()};
    }
    return {true, qint64(seconds)};
}

WifiNetwork savedNetwork(const APINetwork& record) {
    WifiNetwork network;
    network.ssid = record.ssid;
    network.id = record.networkID;
    return network;
}

NetworkingError invalidAddress(const QString& what) {
    Log::error(QStringLiteral("No request sent: %1").arg(what));
    return NetworkingError::unknown(QStringLiteral("An unknown error has occurred: ") + what);
}
} // namespace

APIClient::APIClient(APIClientTimeouts timeouts)
    : timeouts_(timeouts) {}

APIRequest APIClient::deviceRequest(APIRequestMethod method, const QString& encodedPath,
                                    std::optional<double> timeout, std::optional<QJsonObject> body) const {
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
    const auto request =
        deviceRequest(APIRequestMethod::get, QStringLiteral("/session/"), timeouts_.standard);
    const auto response = co_await fetch<APIUser>(request.urlRequest());
    co_return User::fromAPIUser(successValue(response, actions::getSession));
}

QCoro::Task<OrbelInfo> APIClient::getOrbelInfo() {
    const auto request = deviceRequest(APIRequestMethod::get, QStringLiteral("/orbel/"), timeouts_.orbelInfo);
    const auto response = co_await fetch<APIOrbelInfo>(request.urlRequest());
    co_return convertedValue(response, actions::getOrbelInfo, &OrbelInfo::fromAPIOrbelInfo);
}

QCoro::Task<OrbelFeatures> APIClient::getFeatures() {
    const auto request =
        deviceRequest(APIRequestMethod::get, QStringLiteral("/features/"), timeouts_.standard);
    const auto response = co_await fetch<APIFeatures>(request.urlRequest());
    if (!response.result.isSuccess()) {
        co_return OrbelFeatures::defaults();
    }
    co_return OrbelFeatures::fromAPIFeatures(response.result.value());
}

QCoro::Task<APICloudStatus> APIClient::getCloudStatus() {
    const auto request =
        deviceRequest(APIRequestMethod::get, QStringLiteral("/cloud/"), timeouts_.cloudStatus);
    const auto response = co_await fetch<APICloudStatus>(request.urlRequest());
    co_return successValue(response, actions::getCloudStatus);
}

QCoro::Task<void> APIClient::createSession(QString id, QString password) {
    const auto request =
        deviceRequest(APIRequestMethod::post, QStringLiteral("/session/"), timeouts_.standard,
                      QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("password"), password}});
    const auto response = co_await fetchEmpty(request.urlRequest());
    successValue(response, actions::createSession);
}

QCoro::Task<QString> APIClient::requestUserToken(QString email) {
    const auto request = deviceRequest(APIRequestMethod::post, QStringLiteral("/tokenrequests/user"),
                                       timeouts_.standard, QJsonObject{{QStringLiteral("email"), email}});
    const auto response = co_await fetch<APIUserToken>(request.urlRequest());
    co_return successValue(response, actions::requestUserToken).tokenID;
}

QCoro::Task<APIActivation> APIClient::createUser(QString tokenID, QString token, QString operatingSystem,
                                                 QString machineName, QString custom) {
    const auto request = deviceRequest(APIRequestMethod::post, QStringLiteral("/users/"), timeouts_.standard,
                                       QJsonObject{
                                           {QStringLiteral("token_id"), tokenID},
                                           {QStringLiteral("token"), token},
                                           {QStringLiteral("custom"), custom},
                                           {QStringLiteral("machine_name"), machineName},
                                           {QStringLiteral("operating_system"), operatingSystem},
                                       });
    const auto response = co_await fetch<APIActivation>(request.urlRequest());
    co_return successValue(response, actions::createUser);
}

QCoro::Task<void> APIClient::deleteSpecificUser(QString id) {
    const auto request = deviceRequest(
        APIRequestMethod::delete_, QStringLiteral("/users/") + pathSegment(id) + u'/', timeouts_.standard);
    const auto response = co_await fetchEmpty(request.urlRequest());
    successValue(response, actions::deleteSpecificUser);
}

QCoro::Task<QList<User>> APIClient::getAllUsers() {
    const auto request = deviceRequest(APIRequestMethod::get, QStringLiteral("/users/"), timeouts_.standard);
    const auto response = co_await fetch<QList<APIUser>>(request.urlRequest());
    QList<User> users;
    for (const APIUser& record : successValue(response, actions::getAllUsers)) {
        users.append(User::fromAPIUser(record));
    }
    co_return users;
}

QCoro::Task<ResetTimeout> APIClient::manualReset(QString token) {
    const auto request = deviceRequest(APIRequestMethod::post, QStringLiteral("/purge/manual"),
                                       timeouts_.reset, QJsonObject{{QStringLiteral("token"), token}});
    const auto response = co_await fetch<APIPurgeResponse>(request.urlRequest());
    co_return resetTimeout(successValue(response, actions::manualReset));
}

QCoro::Task<ResetTimeout> APIClient::automaticReset() {
    const auto request = deviceRequest(APIRequestMethod::post, QStringLiteral("/purge/automatic"),
                                       timeouts_.reset, QJsonObject());
    const auto response = co_await fetch<APIPurgeResponse>(request.urlRequest());
    co_return resetTimeout(successValue(response, actions::automaticReset));
}

QCoro::Task<void> APIClient::performReboot() {
    const auto request =
        deviceRequest(APIRequestMethod::post, QStringLiteral("/reboot/"), timeouts_.standard);
    const auto response = co_await fetchEmpty(request.urlRequest());
    successValue(response, actions::performReboot);
}

QCoro::Task<std::optional<QString>> APIClient::requestLogUpload() {
    const auto request =
        deviceRequest(APIRequestMethod::put, QStringLiteral("/support/logs/requests"), timeouts_.logUpload);
    const auto response = co_await fetch<APILogUploadResponse>(request.urlRequest());
    co_return successValue(response, actions::requestLogUpload).uploadId;
}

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
    std::optional<APIResponse<int>> response;
    try {
        response = co_await fetchEmpty(request.urlRequest());
    } catch (const NetworkingError&) {
        throw;
    } catch (...) {
        co_return false;
    }
    co_return response->httpResponse.hasHeader("Yorv-Software-Version") ||
        response->httpResponse.statusCode == 503;
}

// Uplink, networks, scan, policy and alerts.

QCoro::Task<Connection> APIClient::getConnection() {
    const auto request =
        deviceRequest(APIRequestMethod::get, QStringLiteral("/connection/"), timeouts_.standard);
    const auto response = co_await fetch<APIConnection>(request.urlRequest());
    co_return Connection::fromAPIConnection(successValue(response, actions::getConnection));
}

QCoro::Task<WifiNetwork> APIClient::addSavedNetwork(QString ssid, std::optional<QString> password,
                                                    bool hidden) {
    QJsonObject body{
        {QStringLiteral("ssid"), ssid},
        {QStringLiteral("priority"), 0},
        {QStringLiteral("hidden"), hidden},
    };
    if (password) {
        body.insert(QStringLiteral("password"), *password);
    }
    const auto request =
        deviceRequest(APIRequestMethod::put, QStringLiteral("/networks/"), timeouts_.standard, body);
    const auto response = co_await fetch<APINetwork>(request.urlRequest());
    co_return savedNetwork(successValue(response, actions::addSavedNetwork));
}

QCoro::Task<QList<WifiNetwork>> APIClient::getAllSavedNetworks() {
    const auto request =
        deviceRequest(APIRequestMethod::get, QStringLiteral("/networks/"), timeouts_.standard);
    const auto response = co_await fetch<QList<APINetwork>>(request.urlRequest());
    QList<WifiNetwork> networks;
    for (const APINetwork& record : successValue(response, actions::getAllSavedNetworks)) {
        networks.append(savedNetwork(record));
    }
    co_return networks;
}

QCoro::Task<Connection> APIClient::initiateConnection(qint64 networkID) {
    const auto request =
        deviceRequest(APIRequestMethod::put, QStringLiteral("/connection/"), timeouts_.initiateConnection,
                      QJsonObject{{QStringLiteral("network_id"), networkID}});
    const auto response = co_await fetch<APIConnection>(request.urlRequest());
    co_return Connection::fromAPIConnection(successValue(response, actions::initiateConnection));
}

QCoro::Task<void> APIClient::deleteSavedNetwork(qint64 networkID) {
    const auto request = deviceRequest(APIRequestMethod::delete_,
                                       QStringLiteral("/networks/%1/").arg(networkID), timeouts_.standard);
    const auto response = co_await fetchEmpty(request.urlRequest());
    successValue(response, actions::deleteSavedNetwork);
}

QCoro::Task<void> APIClient::endConnection() {
    const auto request =
        deviceRequest(APIRequestMethod::delete_, QStringLiteral("/connection/"), timeouts_.standard);
    const auto response = co_await fetchEmpty(request.urlRequest());
    successValue(response, actions::endConnection);
}

QCoro::Task<QList<AccessPoint>> APIClient::initiateScan() {
    const auto request = deviceRequest(APIRequestMethod::post, QStringLiteral("/scan/"), timeouts_.scan);
    const auto response = co_await fetch<QList<APIAccessPoint>>(request.urlRequest());
    QList<AccessPoint> accessPoints;
    for (const APIAccessPoint& record : successValue(response, actions::initiateScan)) {
        accessPoints.append(AccessPoint::fromAPIAccessPoint(record));
    }
    co_return accessPoints;
}

QCoro::Task<bool> APIClient::getPolicies() {
    const auto request =
        deviceRequest(APIRequestMethod::get, QStringLiteral("/policies/"), timeouts_.standard);
    const auto response = co_await fetch<APIPolicies>(request.urlRequest());
    co_return successValue(response, actions::getPolicies).internetAccessPermitted;
}

QCoro::Task<QList<DeviceAlert>> APIClient::getAlerts() {
    const auto request = deviceRequest(APIRequestMethod::get, QStringLiteral("/alerts/"), timeouts_.standard);
    const auto response = co_await fetch<QList<SocketAlert>>(request.urlRequest());
    QList<DeviceAlert> alerts;
    for (const SocketAlert& record : successValue(response, actions::getAlerts)) {
        if (auto alert = DeviceAlert::fromSocketAlert(record)) {
            alerts.append(*alert);
        }
    }
    co_return alerts;
}

QCoro::Task<APIWhois> APIClient::whois(QString ip) {
    QHostAddress address;
    if (!address.setAddress(ip)) {
        throw invalidAddress(QStringLiteral("the address to look up is not an IP address"));
    }
    QString service = UserSettingsManager::shared().geolocationServiceURL();
    while (service.endsWith(u'/')) {
        service.chop(1);
    }
    const QUrl url(service + u'/' + QString::fromLatin1(QUrl::toPercentEncoding(address.toString(), ":")) +
                       QStringLiteral("/json/"),
                   QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) {
        throw invalidAddress(QStringLiteral("the geolocation service's address does not form a URL"));
    }
    APIRequest request;
    request.url = url;
    request.method = APIRequestMethod::get;
    request.timeoutInterval = timeouts_.standard;
    request.requestBodyType = APIRequestBodyType::empty;
    URLRequest urlRequest = request.urlRequest();
    urlRequest.destination = URLRequest::Destination::publicService;
    const auto response = co_await fetch<APIWhois>(urlRequest);
    co_return successValue(response, actions::getAlerts);
}
