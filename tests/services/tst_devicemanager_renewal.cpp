// The device manager's answer to a refused session (401): it signs in again with the kept
// credential and carries on, sending the request once more (an action too); only when the Orbel refuses the
// credential itself (or none is kept) does the sign-out rule sign the user out; a renewal that fails by a
// passing fault keeps the credential and reports the fault. Requests refused together share one
// renewal.
#include "AwaitTask.h"
#include "TestEnvironment.h"
#include "tst_devicemanager_fixture.h"

#include "APIErrorTable.h"
#include "YorvAPIError.h"

namespace {

// How the Orbel answers the sign-in with the kept credential, and what that makes of the renewal.
enum class Renewal { renewed, refused, fault };

struct Answer {
    Renewal renewal;
    std::function<void()> signIn; // throws to fail
};

Answer answerNamed(const QString& name) {
    const auto status = [](int code) {
        return [code] {
            std::visit([](const auto& error) { throw error; },
                       makeAPIError(QStringLiteral("createSession"), QStringLiteral("Sign In"), code));
        };
    };
    if (name == "accepted") {
        return {Renewal::renewed, [] {}};
    }
    if (name == "refused 401") {
        return {Renewal::refused, [] { throw NetworkingError::unauthorized(); }};
    }
    if (name == "user not found 404") {
        return {Renewal::refused, status(404)};
    }
    if (name == "wrong password 422") {
        return {Renewal::refused, status(422)};
    }
    if (name == "no credential kept") {
        return {Renewal::refused, [] {}};
    }
    if (name == "timed out") {
        return {Renewal::fault, [] { throw NetworkingError::timedOut(); }};
    }
    if (name == "unreachable") {
        return {Renewal::fault, [] { throw NetworkingError::unreachable(); }};
    }
    return {Renewal::fault, status(503)};
}

const QStringList answers{
    "accepted",           "refused 401", "user not found 404", "wrong password 422",
    "no credential kept", "timed out",   "unreachable",        "service unavailable 503"};

// The API request behind each operation.
const QHash<QString, QString> requests{
    {"fetchCurrentUser", "getSession"},       {"refreshComputers", "getAllUsers"},
    {"deleteComputer", "deleteSpecificUser"}, {"factoryReset", "manualReset"},
    {"eraseDevice", "automaticReset"},        {"rebootDevice", "performReboot"},
    {"uploadDeviceLogs", "requestLogUpload"}, {"signOut", "getSession"},
};

// Runs the operation; its outcome with the value dropped.
TaskOutcome<void> run(DeviceManager& manager, const QString& operation, std::optional<User>* user,
                      std::optional<QList<User>>* users) {
    const auto dropValue = [](auto outcome) {
        TaskOutcome<void> plain;
        plain.error = outcome.error;
        plain.hung = outcome.hung;
        if (outcome.succeeded()) {
            plain.value.emplace();
        }
        return plain;
    };
    if (operation == "fetchCurrentUser") {
        auto outcome = awaitTask(manager.fetchCurrentUser());
        if (outcome.succeeded()) {
            *user = *outcome.value;
        }
        return dropValue(outcome);
    }
    if (operation == "refreshComputers") {
        auto outcome = awaitTask(manager.refreshComputers());
        *users = outcome.value;
        return dropValue(outcome);
    }
    if (operation == "deleteComputer") {
        return awaitTask(manager.deleteComputer(QStringLiteral("other")));
    }
    if (operation == "factoryReset") {
        return awaitTask(manager.factoryReset(QStringLiteral("4711")));
    }
    if (operation == "eraseDevice") {
        return awaitTask(manager.eraseDevice());
    }
    if (operation == "rebootDevice") {
        return awaitTask(manager.rebootDevice());
    }
    if (operation == "uploadDeviceLogs") {
        return dropValue(awaitTask(manager.uploadDeviceLogs()));
    }
    return awaitTask(manager.signOut());
}

bool isUnauthorized(const TaskOutcome<void>& outcome) {
    const auto error = outcome.errorAs<NetworkingError>();
    return error && error->kind() == NetworkingError::Kind::unauthorized;
}

} // namespace

class TestDeviceManagerRenewal : public QObject {
    Q_OBJECT

    // Settled signed in with the credential of "u-1" kept for SN-1. The Orbel's session is open
    // while `sessionOpen` is set: every request is refused (401) without it, and a sign-in opens it.
    static void signInAtStart(DeviceManagerFixture& f, bool& sessionOpen) {
        f.keychain->items.insert(QStringLiteral("SN-1"),
                                 Credential{QStringLiteral("u-1"), QStringLiteral("pw")});
        const auto refusedWithoutSession = [&sessionOpen] {
            if (!sessionOpen) {
                throw NetworkingError::unauthorized();
            }
        };
        f.api->session = [refusedWithoutSession]() -> User {
            refusedWithoutSession();
            return deviceUser(QStringLiteral("u-1"));
        };
        f.api->users = [refusedWithoutSession] {
            refusedWithoutSession();
            return QList<User>{deviceUser("u-1"), deviceUser("other")};
        };
        f.api->deleteUser = [refusedWithoutSession, &sessionOpen](const QString& id) {
            refusedWithoutSession();
            sessionOpen = sessionOpen && id != u"u-1"; // this computer's own session ends with it
        };
        f.api->reset = [refusedWithoutSession] {
            refusedWithoutSession();
            return ResetTimeout{true, 60};
        };
        f.api->reboot = refusedWithoutSession;
        f.api->logUpload = [refusedWithoutSession] {
            refusedWithoutSession();
            return std::optional<QString>(QStringLiteral("up-1"));
        };
        f.api->createSessionHandler = [&sessionOpen](const QString&, const QString&) { sessionOpen = true; };
        f.discover();
        QTRY_COMPARE(f.manager->deviceState(), DeviceState(DeviceState::connectedAuthenticated));
        f.api->calls.clear();
        f.updates.clear();
    }

private slots:
    // Every operation that meets a refused session, by how the Orbel answers the sign-in with the
    // kept credential.
    void refusedSession_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("answer");
        for (const QString& operation :
             {u"fetchCurrentUser"_qs, u"refreshComputers"_qs, u"deleteComputer"_qs, u"factoryReset"_qs,
              u"eraseDevice"_qs, u"rebootDevice"_qs, u"uploadDeviceLogs"_qs, u"signOut"_qs}) {
            for (const QString& answer : answers) {
                QTest::addRow("%s, %s", qPrintable(operation), qPrintable(answer)) << operation << answer;
            }
        }
    }
    void refusedSession() {
        QFETCH(QString, operation);
        QFETCH(QString, answer);
        DeviceManagerFixture f;
        bool sessionOpen = false;
        signInAtStart(f, sessionOpen);
        const Answer orbel = answerNamed(answer);
        sessionOpen = false; // the Orbel restarted
        f.api->createSessionHandler = [&sessionOpen, orbel](const QString&, const QString&) {
            orbel.signIn();
            sessionOpen = true;
        };
        if (answer == "no credential kept") {
            f.keychain->items.clear();
        }

        std::optional<User> user;
        std::optional<QList<User>> users;
        const TaskOutcome<void> outcome = run(*f.manager, operation, &user, &users);
        QVERIFY(!outcome.hung);

        const bool signingOut = operation == "signOut";
        const bool ruleApplies = !signingOut && operation != "uploadDeviceLogs";
        const bool restarts =
            operation == "factoryReset" || operation == "eraseDevice" || operation == "rebootDevice";
        const bool signedOut = signingOut || (ruleApplies && orbel.renewal == Renewal::refused);
        const bool rebooting = restarts && orbel.renewal == Renewal::renewed;
        QCOMPARE(f.api->count("createSession"), answer == "no credential kept" ? 0 : 1);
        QCOMPARE(f.manager->deviceState(), signedOut   ? DeviceState(DeviceState::connectedNotAuthenticated)
                                           : rebooting ? DeviceState(DeviceState::rebooting)
                                                       : DeviceState(DeviceState::connectedAuthenticated));
        QCOMPARE(f.keychain->items.contains(u"SN-1"_qs), !signedOut && answer != "no credential kept");
        QCOMPARE(f.states().contains("rebooting"), rebooting);

        if (signingOut) {
            // A renewed session finds the device user, which is deleted; otherwise there is none.
            const bool found = orbel.renewal == Renewal::renewed;
            QCOMPARE(f.api->count("deleteSpecificUser"), found ? 1 : 0);
            QCOMPARE(outcome.succeeded(), found);
        } else if (orbel.renewal == Renewal::renewed) {
            // Signed in again: the request, an action too, is sent once more and done.
            QVERIFY(outcome.succeeded());
            if (operation != "fetchCurrentUser") {
                QCOMPARE(f.api->count(requests.value(operation)), 2);
            }
            if (operation == "fetchCurrentUser") {
                QCOMPARE(user.value_or(User()).id, QStringLiteral("u-1"));
            }
            if (operation == "refreshComputers") {
                QCOMPARE(users->size(), 2);
            }
        } else if (orbel.renewal == Renewal::refused) {
            // The sign-out rule: signed out, and the operation returns normally; the log upload
            // reports the refusal.
            QCOMPARE(outcome.succeeded(), ruleApplies);
            QCOMPARE(isUnauthorized(outcome), !ruleApplies);
            if (operation == "fetchCurrentUser") {
                QVERIFY(!user.has_value());
            }
            if (operation == "refreshComputers") {
                QVERIFY(users->isEmpty());
            }
        } else {
            // A passing fault: the renewal's error reaches the caller.
            QVERIFY(!outcome.succeeded());
            if (answer == "service unavailable 503") {
                QVERIFY(outcome.errorAs<YorvAPIError>());
            } else {
                QCOMPARE(outcome.errorAs<NetworkingError>()->kind(),
                         answer == "timed out" ? NetworkingError::Kind::timedOut
                                               : NetworkingError::Kind::unreachable);
            }
            QCOMPARE(f.api->count(requests.value(operation)), 1);
        }
    }

    // Requests refused while the renewal runs wait for it: one sign-in, each GET answered. The
    // Orbel opens the session only as it answers the sign-in, so every request is refused while
    // the sign-in is held.
    void requestsRefusedTogetherRenewOnce() {
        DeviceManagerFixture f;
        bool sessionOpen = false;
        signInAtStart(f, sessionOpen);
        sessionOpen = false;
        f.api->held.insert(QStringLiteral("createSession"));
        f.api->answeredOnRelease.insert(QStringLiteral("createSession"));

        std::vector<QCoro::Task<QList<User>>> lists;
        std::vector<QCoro::Task<std::optional<User>>> checks;
        for (int i = 0; i < 3; ++i) {
            lists.push_back(f.manager->refreshComputers());
            checks.push_back(f.manager->fetchCurrentUser());
        }
        // All six refused, and one sign-in under way.
        QCOMPARE(f.api->count("getAllUsers"), 3);
        QCOMPARE(f.api->count("getSession"), 3);
        QCOMPARE(f.api->count("createSession"), 1);
        QCOMPARE(f.api->gates.size(), 1);
        QVERIFY(!sessionOpen);
        f.api->release(0);
        for (auto& list : lists) {
            QCOMPARE(awaitTask(std::move(list)).value->size(), 2);
        }
        for (auto& check : checks) {
            QCOMPARE(awaitTask(std::move(check)).value->value_or(User()).id, QStringLiteral("u-1"));
        }
        QCOMPARE(f.api->count("createSession"), 1);
        QCOMPARE(f.manager->deviceState(), DeviceState(DeviceState::connectedAuthenticated));
    }

    // A refusal that arrives after the renewal ended, of a request sent before it, needs no
    // renewal of its own: the request is sent again with the new session.
    void lateRefusalUsesTheNewSession() {
        DeviceManagerFixture f;
        bool sessionOpen = false;
        signInAtStart(f, sessionOpen);
        sessionOpen = false;
        f.api->held.insert(QStringLiteral("getAllUsers"));
        auto first = f.manager->refreshComputers();
        auto late = f.manager->refreshComputers();
        QCOMPARE(f.api->gates.size(), 2); // both refused, the answers held

        f.api->release(0); // the first refusal: renewed, and its list asked again
        QTRY_COMPARE(f.api->gates.size(), 3);
        QCOMPARE(f.api->count("createSession"), 1);
        f.api->release(1); // the late refusal: asked again at once
        QTRY_COMPARE(f.api->gates.size(), 4);
        f.api->release(2);
        f.api->release(3);
        QCOMPARE(awaitTask(std::move(first)).value->size(), 2);
        QCOMPARE(awaitTask(std::move(late)).value->size(), 2);
        QCOMPARE(f.api->count("createSession"), 1);
    }

    // A renewal that failed by a passing fault leaves the next refusal a try of its own.
    void failedRenewalIsTriedAgain() {
        DeviceManagerFixture f;
        bool sessionOpen = false;
        signInAtStart(f, sessionOpen);
        sessionOpen = false;
        bool reachable = false;
        f.api->createSessionHandler = [&](const QString&, const QString&) {
            if (!reachable) {
                throw NetworkingError::timedOut();
            }
            sessionOpen = true;
        };
        QVERIFY(awaitTask(f.manager->refreshComputers()).errorAs<NetworkingError>());
        reachable = true;
        QCOMPARE(awaitTask(f.manager->refreshComputers()).value->size(), 2);
        QCOMPARE(f.api->count("createSession"), 2);
        QCOMPARE(f.manager->deviceState(), DeviceState(DeviceState::connectedAuthenticated));
    }
};

ORBEL_TEST_MAIN(TestDeviceManagerRenewal)
#include "tst_devicemanager_renewal.moc"
