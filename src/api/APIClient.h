#pragma once

#include "APIClientTimeouts.h"
#include "APIRequest.h"
#include "IAPIClient.h"

// The client of the Orbel's REST API. Each operation builds one request on the Orbel's current
// address (read from the settings at each call), sends it through the fetch pipeline and either
// converts the decoded reply or throws the error-table entry for the failed status. Keeps no
// state between calls.
class APIClient : public IAPIClient {
public:
    explicit APIClient(APIClientTimeouts timeouts = {});

    QString baseURL() const override { return baseURL_; }
    void setBaseURL(const QString& value) override { baseURL_ = value; }

    QCoro::Task<User> getSession() override;
    QCoro::Task<OrbelInfo> getOrbelInfo() override;
    QCoro::Task<OrbelFeatures> getFeatures() override;
    QCoro::Task<APICloudStatus> getCloudStatus() override;
    QCoro::Task<void> createSession(QString id, QString password) override;
    void forgetSession() override;
    QCoro::Task<QString> requestUserToken(QString email) override;
    QCoro::Task<APIActivation> createUser(QString tokenID, QString token, QString operatingSystem,
                                          QString machineName, QString custom) override;
    QCoro::Task<void> deleteSpecificUser(QString id) override;
    QCoro::Task<QList<User>> getAllUsers() override;
    QCoro::Task<ResetTimeout> manualReset(QString token) override;
    QCoro::Task<ResetTimeout> automaticReset() override;
    QCoro::Task<void> performReboot() override;
    QCoro::Task<std::optional<QString>> requestLogUpload() override;
    QCoro::Task<bool> isOrbelReachable(QString ip) override;

    QCoro::Task<Connection> getConnection() override;
    QCoro::Task<WifiNetwork> addSavedNetwork(QString ssid, std::optional<QString> password,
                                             bool hidden) override;
    QCoro::Task<QList<WifiNetwork>> getAllSavedNetworks() override;
    QCoro::Task<Connection> initiateConnection(qint64 networkID) override;
    QCoro::Task<void> deleteSavedNetwork(qint64 networkID) override;
    QCoro::Task<void> endConnection() override;
    QCoro::Task<QList<AccessPoint>> initiateScan() override;
    QCoro::Task<bool> getPolicies() override;
    QCoro::Task<QList<DeviceAlert>> getAlerts() override;
    QCoro::Task<APIWhois> whois(QString ip) override;

private:
    // A request to the Orbel's API at the path (already percent-encoded where it holds outside
    // text). Throws NetworkingError::unknown when the Orbel's address forms no URL.
    APIRequest deviceRequest(APIRequestMethod method, const QString& encodedPath,
                             std::optional<double> timeout,
                             std::optional<QJsonObject> body = std::nullopt) const;

    APIClientTimeouts timeouts_;
    QString baseURL_;
};
