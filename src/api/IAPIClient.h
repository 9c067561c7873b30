#pragma once

#include "APIActivation.h"
#include "APICloudStatus.h"
#include "APIWhois.h"
#include "AccessPoint.h"
#include "Connection.h"
#include "DeviceAlert.h"
#include "OrbelFeatures.h"
#include "OrbelInfo.h"
#include "ResetTimeout.h"
#include "User.h"
#include "WifiNetwork.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

// The client of the Orbel's REST API, as the managers hold it. Every operation is a coroutine
// that throws on failure:
// - NetworkingError for transport failures, a reply that is not HTTP and status 401;
// - TaskCancelledError when the transfer was aborted;
// - YorvAPIError / GenericAPIError (both YorvError) for any other failed status or a reply that
//   does not decode.
// Arguments are taken by value: a coroutine must own what it uses after its first suspension.
class IAPIClient {
public:
    virtual ~IAPIClient() = default;

    virtual QString baseURL() const = 0;
    virtual void setBaseURL(const QString& value) = 0;

    // Session, device users and the device itself.
    virtual QCoro::Task<User> getSession() = 0;
    virtual QCoro::Task<OrbelInfo> getOrbelInfo() = 0;
    // Never throws for a failed status or an undecodable reply: gives OrbelFeatures::defaults().
    virtual QCoro::Task<OrbelFeatures> getFeatures() = 0;
    virtual QCoro::Task<APICloudStatus> getCloudStatus() = 0;
    virtual QCoro::Task<void> createSession(QString id, QString password) = 0;
    // Forgets the session that createSession opened (its cookie): later requests carry none.
    virtual void forgetSession() = 0;
    // The id of the sign-in code sent by e-mail.
    virtual QCoro::Task<QString> requestUserToken(QString email) = 0;
    virtual QCoro::Task<APIActivation> createUser(QString tokenID, QString token, QString operatingSystem,
                                                  QString machineName, QString custom) = 0;
    virtual QCoro::Task<void> deleteSpecificUser(QString id) = 0;
    virtual QCoro::Task<QList<User>> getAllUsers() = 0;
    virtual QCoro::Task<ResetTimeout> manualReset(QString token) = 0;
    virtual QCoro::Task<ResetTimeout> automaticReset() = 0;
    virtual QCoro::Task<void> performReboot() = 0;
    // The upload id, when the Orbel gives one.
    virtual QCoro::Task<std::optional<QString>> requestLogUpload() = 0;
    // Whether the address answers like an Orbel (header "Yorv-Software-Version", or status 503).
    // Rethrows NetworkingError; any other failure (a cancellation) gives false.
    virtual QCoro::Task<bool> isOrbelReachable(QString ip) = 0;

    // Uplink, networks, scan, policy and alerts.
    virtual QCoro::Task<Connection> getConnection() = 0;
    virtual QCoro::Task<WifiNetwork> addSavedNetwork(QString ssid, std::optional<QString> password,
                                                     bool hidden) = 0;
    virtual QCoro::Task<QList<WifiNetwork>> getAllSavedNetworks() = 0;
    virtual QCoro::Task<Connection> initiateConnection(qint64 networkID) = 0;
    virtual QCoro::Task<void> deleteSavedNetwork(qint64 networkID) = 0;
    virtual QCoro::Task<void> endConnection() = 0;
    virtual QCoro::Task<QList<AccessPoint>> initiateScan() = 0;
    // Whether internet access is permitted.
    virtual QCoro::Task<bool> getPolicies() = 0;
    // Alerts whose code has no case are left out.
    virtual QCoro::Task<QList<DeviceAlert>> getAlerts() = 0;
    // Geolocation of a blocked address at the outside service; the ip must be an IP address.
    virtual QCoro::Task<APIWhois> whois(QString ip) = 0;
};
