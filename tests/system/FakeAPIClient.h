#pragma once

#include "IAPIClient.h"
#include "NetworkingError.h"

#include <QHash>
#include <QList>

#include <qcoro/qcorotimer.h>

#include <chrono>
#include <stdexcept>
#include <variant>

// An API client whose only working operation is the reachability probe, answered from a script per
// address: each request takes the next scripted answer (a result or a NetworkingError), after an
// optional delay; the last answer repeats. Every probe request is counted.
class FakeAPIClient : public IAPIClient {
public:
    struct Answer {
        std::variant<bool, NetworkingError> outcome;
        std::chrono::milliseconds delay{0};
    };

    void script(const QString& ip, QList<Answer> answers) { scripts_.insert(ip, std::move(answers)); }
    int requestCount(const QString& ip) const { return probed.count(ip); }

    QCoro::Task<bool> isOrbelReachable(QString ip) override {
        probed.append(ip);
        QList<Answer>& answers = scripts_[ip];
        if (answers.isEmpty()) {
            co_return false;
        }
        const Answer answer = answers.size() > 1 ? answers.takeFirst() : answers.first();
        if (answer.delay.count() > 0) {
            co_await QCoro::sleepFor(answer.delay);
        }
        if (const auto* error = std::get_if<NetworkingError>(&answer.outcome)) {
            throw *error;
        }
        co_return std::get<bool>(answer.outcome);
    }

    QList<QString> probed;

    // Nothing else is used by discovery.
    QString baseURL() const override { return {}; }
    void setBaseURL(const QString&) override {}
    void forgetSession() override {}
    QCoro::Task<User> getSession() override { unused(); }
    QCoro::Task<OrbelInfo> getOrbelInfo() override { unused(); }
    QCoro::Task<OrbelFeatures> getFeatures() override { unused(); }
    QCoro::Task<APICloudStatus> getCloudStatus() override { unused(); }
    QCoro::Task<void> createSession(QString, QString) override { unused(); }
    QCoro::Task<QString> requestUserToken(QString) override { unused(); }
    QCoro::Task<APIActivation> createUser(QString, QString, QString, QString, QString) override { unused(); }
    QCoro::Task<void> deleteSpecificUser(QString) override { unused(); }
    QCoro::Task<QList<User>> getAllUsers() override { unused(); }
    QCoro::Task<ResetTimeout> manualReset(QString) override { unused(); }
    QCoro::Task<ResetTimeout> automaticReset() override { unused(); }
    QCoro::Task<void> performReboot() override { unused(); }
    QCoro::Task<std::optional<QString>> requestLogUpload() override { unused(); }
    QCoro::Task<Connection> getConnection() override { unused(); }
    QCoro::Task<WifiNetwork> addSavedNetwork(QString, std::optional<QString>, bool) override { unused(); }
    QCoro::Task<QList<WifiNetwork>> getAllSavedNetworks() override { unused(); }
    QCoro::Task<Connection> initiateConnection(qint64) override { unused(); }
    QCoro::Task<void> deleteSavedNetwork(qint64) override { unused(); }
    QCoro::Task<void> endConnection() override { unused(); }
    QCoro::Task<QList<AccessPoint>> initiateScan() override { unused(); }
    QCoro::Task<bool> getPolicies() override { unused(); }
    QCoro::Task<QList<DeviceAlert>> getAlerts() override { unused(); }
    QCoro::Task<APIWhois> whois(QString) override { unused(); }

private:
    [[noreturn]] static void unused() { throw std::logic_error("not used by discovery"); }

    QHash<QString, QList<Answer>> scripts_;
};
