#pragma once

// Fakes around the device manager: an API client answered by per-operation handlers (with calls
// that can be held until the test releases them), a socket manager, a credential store in memory,
// a USB manager the test drives, and the system networking manager over the system tests' fakes.

#include "CallGate.h"
#include "DeviceManager.h"
#include "IAPIClient.h"
#include "IKeychainManager.h"
#include "ISocketManager.h"
#include "IUSBManager.h"
#include "KeychainError.h"
#include "NetworkingError.h"
#include "SystemNetworkingFixture.h"
#include "UserSettingsManager.h"

#include <QCoroSignal>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QtTest>

#include <functional>
#include <memory>
#include <stdexcept>
#include <variant>

// Each device operation answers from its handler (a handler throws to fail). The answer is taken
// when the call is made (or, for those in answeredOnRelease, when released); a call to a held
// operation delivers it only when the test releases it.
// The operations the device manager does not use are the discovery fake's.
class ScriptedAPIClient : public FakeAPIClient {
public:
    std::function<OrbelInfo()> orbelInfo;
    std::function<OrbelFeatures()> features = [] { return OrbelFeatures{true, false, true}; };
    std::function<APICloudStatus()> cloudStatus = [] { return APICloudStatus{true}; };
    std::function<User()> session = []() -> User { throw NetworkingError::unauthorized(); };
    std::function<void(const QString&, const QString&)> createSessionHandler = [](const QString&,
                                                                                  const QString&) {};
    std::function<QString(const QString&)> userToken = [](const QString&) {
        return QStringLiteral("token-1");
    };
    std::function<APIActivation()> activation = [] {
        return APIActivation{QStringLiteral("user-9"), QStringLiteral("pw-9")};
    };
    std::function<void(const QString&)> deleteUser = [](const QString&) {};
    std::function<void()> sessionForgotten = [] {};
    std::function<QList<User>()> users = [] { return QList<User>(); };
    std::function<ResetTimeout()> reset = [] { return ResetTimeout{}; };
    std::function<void()> reboot = [] {};
    std::function<std::optional<QString>()> logUpload = [] {
        return std::optional<QString>(QStringLiteral("up-1"));
    };

    QStringList calls;            // operation names, in order
    QList<QStringList> arguments; // the arguments of each call, in the same order
    QSet<QString> held;           // operations whose calls wait for release()
    // Held operations whose answer is taken when released (as an Orbel that acts on a request only
    // when it answers), not when called.
    QSet<QString> answeredOnRelease;
    QList<std::shared_ptr<CallGate>> gates; // one per held call, in order

    // Lets the index-th held call (in the order they were made) deliver its answer.
    void release(int index) { gates.at(index)->open(); }
    int count(const QString& operation) const { return int(calls.count(operation)); }

    QCoro::Task<User> getSession() override {
        return answer<User>(QStringLiteral("getSession"), {}, session);
    }
    QCoro::Task<OrbelInfo> getOrbelInfo() override {
        return answer<OrbelInfo>(QStringLiteral("getOrbelInfo"), {}, orbelInfo);
    }
    QCoro::Task<OrbelFeatures> getFeatures() override {
        return answer<OrbelFeatures>(QStringLiteral("getFeatures"), {}, features);
    }
    QCoro::Task<APICloudStatus> getCloudStatus() override {
        return answer<APICloudStatus>(QStringLiteral("getCloudStatus"), {}, cloudStatus);
    }
    QCoro::Task<void> createSession(QString id, QString password) override {
        return answer<void>(QStringLiteral("createSession"), {id, password},
                            [this, id, password] { createSessionHandler(id, password); });
    }
    void forgetSession() override {
        calls.append(QStringLiteral("forgetSession"));
        arguments.append(QStringList());
        sessionForgotten();
    }
    QCoro::Task<QString> requestUserToken(QString email) override {
        return answer<QString>(QStringLiteral("requestUserToken"), {email},
                               [this, email] { return userToken(email); });
    }
    QCoro::Task<APIActivation> createUser(QString tokenID, QString token, QString operatingSystem,
                                          QString machineName, QString custom) override {
        return answer<APIActivation>(QStringLiteral("createUser"),
                                     {tokenID, token, operatingSystem, machineName, custom}, activation);
    }
    QCoro::Task<void> deleteSpecificUser(QString id) override {
        return answer<void>(QStringLiteral("deleteSpecificUser"), {id}, [this, id] { deleteUser(id); });
    }
    QCoro::Task<QList<User>> getAllUsers() override {
        return answer<QList<User>>(QStringLiteral("getAllUsers"), {}, users);
    }
    QCoro::Task<ResetTimeout> manualReset(QString token) override {
        return answer<ResetTimeout>(QStringLiteral("manualReset"), {token}, reset);
    }
    QCoro::Task<ResetTimeout> automaticReset() override {
        return answer<ResetTimeout>(QStringLiteral("automaticReset"), {}, reset);
    }
    QCoro::Task<void> performReboot() override {
        return answer<void>(QStringLiteral("performReboot"), {}, reboot);
    }
    QCoro::Task<std::optional<QString>> requestLogUpload() override {
        return answer<std::optional<QString>>(QStringLiteral("requestLogUpload"), {}, logUpload);
    }

private:
    template <typename T>
    QCoro::Task<T> answer(QString operation, QStringList args, std::function<T()> handler) {
        calls.append(operation);
        arguments.append(args);
        using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
        std::optional<Value> value;
        std::exception_ptr failure;
        const auto take = [&] {
            try {
                if (!handler) {
                    throw std::logic_error("no answer scripted");
                }
                if constexpr (std::is_void_v<T>) {
                    handler();
                    value.emplace();
                } else {
                    value.emplace(handler());
                }
            } catch (...) {
                failure = std::current_exception();
            }
        };
        const bool answeredLater = answeredOnRelease.contains(operation);
        if (!answeredLater) {
            take();
        }
        if (held.contains(operation)) {
            auto gate = std::make_shared<CallGate>();
            gates.append(gate);
            co_await qCoro(gate.get(), &CallGate::opened);
        }
        if (answeredLater) {
            take();
        }
        if (failure) {
            std::rethrow_exception(failure);
        }
        if constexpr (!std::is_void_v<T>) {
            co_return std::move(*value);
        }
    }
};

class FakeSocketManager : public ISocketManager {
public:
    ListenerList<SocketUpdate>& listeners() override { return listeners_; }
    SocketIoClient* socket() const override { return nullptr; }
    bool socketConnected() const override { return false; }
    void connect() override { ++connects; }
    void close(std::function<void()> told) override {
        ++closes;
        if (told) {
            told();
        }
    }
    void publish(const SocketUpdate& update) { listeners_.publish(update); }

    int connects = 0;
    int closes = 0;

private:
    ListenerList<SocketUpdate> listeners_;
};

class FakeKeychain : public IKeychainManager {
public:
    QCoro::Task<void> saveCredential(QString identifier, QString user, QString password) override {
        ++saves;
        if (holdSaves) {
            auto gate = std::make_shared<CallGate>();
            gates.append(gate);
            co_await qCoro(gate.get(), &CallGate::opened);
        }
        if (saveFailure) {
            throw *saveFailure;
        }
        items.insert(identifier, Credential{user, password});
    }
    QCoro::Task<Credential> retrieveCredential(QString identifier) override {
        if (readFailure) {
            throw *readFailure;
        }
        if (!items.contains(identifier)) {
            throw KeychainError::noLocalCredentialsFound();
        }
        co_return items.value(identifier);
    }
    QCoro::Task<void> deleteCredential(QString identifier) override {
        if (deleteFailure) {
            throw *deleteFailure;
        }
        items.remove(identifier);
        co_return;
    }

    QHash<QString, Credential> items;
    // When set, every save fails with it and keeps nothing; every deletion, and removes nothing.
    std::optional<KeychainError> saveFailure;
    std::optional<KeychainError> deleteFailure;
    // When set, every read fails with it: the keyring could not answer (what it keeps stays).
    std::optional<KeychainError> readFailure;
    int saves = 0;
    // While set, each save waits until the test opens its gate (one per save, in order), and then
    // fails or keeps.
    bool holdSaves = false;
    QList<std::shared_ptr<CallGate>> gates;
};

class FakeUSBManager : public IUSBManager {
public:
    void startMonitoring() override {
        // An Orbel attached at start is reported before the device manager has registered.
        if (attachedAtStart) {
            listeners.publish(USBUpdate::deviceConnected);
        }
    }
    bool attachedAtStart = false;
};

// The text in memory of its own, as in a decoded answer of the Orbel: a text released once too
// often (a copy destroyed twice) then shows under the sanitizers; a literal's never is released.
inline QString allocatedText(const QString& text) {
    return QString::fromUtf8(text.toUtf8());
}

inline OrbelInfo orbelInfoWithSerial(const QString& serial) {
    return OrbelInfo{OrbelMacAddresses{QStringLiteral("aa:bb"), std::nullopt, QStringLiteral("cc:dd")},
                     OrbelSoftwareVersion(QStringLiteral("1.4.2"), OrbelType::endpoint), OrbelType::endpoint,
                     QStringLiteral("hw-2"), allocatedText(serial)};
}

inline User deviceUser(const QString& id) {
    return User{allocatedText(QStringLiteral("laptop")),
                allocatedText(QStringLiteral("Laptop")),
                allocatedText(id),
                allocatedText(QStringLiteral("Debian 12")),
                {},
                {}};
}

// A device manager over the fakes with every wait shortened, recording each update it publishes.
struct DeviceManagerFixture : Listener {
    explicit DeviceManagerFixture(bool attachedAtStart = false) {
        UserSettingsManager::shared().setWithdrawnCredentials({}); // left by an earlier test
        api->orbelInfo = [this] { return orbelInfoWithSerial(serial); };
        auto usbManager = std::make_unique<FakeUSBManager>();
        usb = usbManager.get();
        usb->attachedAtStart = attachedAtStart;
        usb->listeners.add(*this, [this](USBUpdate update) { usbSeen.append(update); });
        DeviceManagerTimings timings;
        timings.configurationRetryInterval = std::chrono::milliseconds(1);
        timings.gatewayChangeDelay = std::chrono::milliseconds(1);
        timings.accountSettleDelay = std::chrono::milliseconds(1);
        manager = std::make_unique<DeviceManager>(api, socket, keychain, system.manager.get(),
                                                  std::move(usbManager), timings);
        manager->addListener(*this, [this](const DeviceUpdate& update) { updates.append(update); });
        // Let the start task publish disconnected, then begin each test with an empty record.
        QTRY_COMPARE_WITH_TIMEOUT(updates.size(), 3, 20000);
        startUpdates = updates;
        updates.clear();
    }

    // The states published so far, as text ("initializing", "error(...)", ...).
    QStringList states() const {
        QStringList texts;
        for (const DeviceUpdate& update : updates) {
            if (update.kind() == DeviceUpdate::Kind::deviceState) {
                texts.append(update.newState().description());
            }
        }
        return texts;
    }
    // The kinds of every update so far, in order, as short names.
    QStringList kinds() const {
        QStringList names;
        for (const DeviceUpdate& update : updates) {
            switch (update.kind()) {
            case DeviceUpdate::Kind::deviceState:
                names.append(u"state:"_qs + update.newState().description());
                break;
            case DeviceUpdate::Kind::orbelConfiguration:
                names.append(update.configuration() ? u"configuration"_qs : u"configuration:none"_qs);
                break;
            case DeviceUpdate::Kind::softwareUpdate:
                names.append(u"softwareUpdate"_qs);
                break;
            case DeviceUpdate::Kind::manualConfigurationRequired:
                names.append(u"manual:"_qs + update.routerIp());
                break;
            }
        }
        return names;
    }
    bool settled() const {
        const DeviceState state = manager->deviceState();
        return state == DeviceState::connectedAuthenticated ||
               state == DeviceState::connectedNotAuthenticated || state == DeviceState::error;
    }
    // Discovery reports the Orbel; true once initialisation has settled, with the record emptied.
    bool discoverAndSettle(const QString& router = QStringLiteral("127.0.0.2")) {
        discover(router);
        if (!QTest::qWaitFor([this] { return settled(); }, 5000)) {
            return false;
        }
        updates.clear();
        return true;
    }
    // The Orbel goes and is found again, as at the next start; true once initialisation has
    // settled, with the record holding only what that start published.
    bool startAgain() {
        usb->listeners.publish(USBUpdate::deviceDisconnected);
        updates.clear();
        discover();
        return QTest::qWaitFor([this] { return !states().isEmpty() && settled(); }, 5000);
    }
    // Discovery reports the Orbel on a service.
    void discover(const QString& router = QStringLiteral("127.0.0.2")) {
        system.services->services = {
            SystemNetworkingFixture::service(QStringLiteral("Yorv Tarnic Orbel"), router)};
        system.manager->listeners.publish(SystemNetworkingUpdate::orbelInterfaceUpdate(NetworkInterface{
            QStringLiteral("Yorv Tarnic Orbel"), router, QStringLiteral("127.0.0.3"), true}));
    }

    QString serial = QStringLiteral("SN-1");
    SystemNetworkingFixture system;
    std::shared_ptr<ScriptedAPIClient> api = std::make_shared<ScriptedAPIClient>();
    std::shared_ptr<FakeSocketManager> socket = std::make_shared<FakeSocketManager>();
    std::shared_ptr<FakeKeychain> keychain = std::make_shared<FakeKeychain>();
    FakeUSBManager* usb = nullptr;
    std::unique_ptr<DeviceManager> manager;
    QList<DeviceUpdate> updates;
    QList<DeviceUpdate> startUpdates; // what the start task published
    QList<USBUpdate> usbSeen; // what the USB manager published, also before the device manager listened
};
