// The device manager's session operations: the current user, the e-mailed sign-in code, account
// creation, signing in and out with the stored credentials, the device users, and the failures
// that do not sign out (a passing network fault reaches the caller; a refused session, renewed or
// signing out: tst_devicemanager_renewal).
#include "AwaitTask.h"
#include "TestEnvironment.h"
#include "tst_devicemanager_fixture.h"

#include "APIErrorTable.h"
#include "DebugManager.h"
#include "DeviceManagerError.h"
#include "GenericAPIError.h"
#include "SignInError.h"
#include "TaskCancelledError.h"

namespace {

// A failure of a user-list or deletion request, by name.
std::exception_ptr failure(const QString& name) {
    if (name == "unauthorized") {
        return std::make_exception_ptr(NetworkingError::unauthorized());
    }
    if (name == "timedOut") {
        return std::make_exception_ptr(NetworkingError::timedOut());
    }
    if (name == "unreachable") {
        return std::make_exception_ptr(NetworkingError::unreachable());
    }
    if (name == "cancelledTransfer") {
        return std::make_exception_ptr(TaskCancelledError());
    }
    if (name == "unknown") {
        return std::make_exception_ptr(NetworkingError::unknown(QStringLiteral("odd reply")));
    }
    return std::make_exception_ptr(GenericAPIError(QStringLiteral("Requested action failed")));
}

// What the Orbel's sign-in answers with this status.
std::exception_ptr signInStatus(int status) {
    if (status == 401) {
        return std::make_exception_ptr(NetworkingError::unauthorized());
    }
    return std::visit([](const auto& error) { return std::make_exception_ptr(error); },
                      makeAPIError(QStringLiteral("createSession"), QStringLiteral("Sign In"), status));
}

// How a task run in the background ended. Shared with the task, so that a test that stops early
// leaves it nothing on a finished stack to write into.
struct Outcome {
    bool ended = false;
    std::exception_ptr failure;
};

// Runs the task to its end in the background, noting its failure.
QCoro::Task<> noteOutcome(QCoro::Task<> task, std::shared_ptr<Outcome> outcome) {
    try {
        co_await std::move(task);
    } catch (...) {
        outcome->failure = std::current_exception();
    }
    outcome->ended = true;
}

bool isCancellation(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const NetworkingError& error) {
        return error == NetworkingError::cancelled();
    } catch (...) {
        return false;
    }
}

QString logText() {
    QFile file(DebugManager::shared().file());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The failures that are not a refused session.
QStringList failureNames() {
    return {"timedOut", "unreachable", "cancelledTransfer", "unknown", "errorStatus"};
}

} // namespace

class TestDeviceManagerSession : public QObject {
    Q_OBJECT

    // A manager settled on a signed-in session with stored credentials for SN-1.
    static void signInAtStart(DeviceManagerFixture& f, bool* sessionOpen) {
        f.keychain->items.insert(QStringLiteral("SN-1"),
                                 Credential{QStringLiteral("u-1"), QStringLiteral("pw")});
        f.api->session = [sessionOpen]() -> User {
            if (!*sessionOpen) {
                throw NetworkingError::unauthorized();
            }
            return deviceUser(QStringLiteral("u-1"));
        };
        f.api->createSessionHandler = [sessionOpen](const QString&, const QString&) { *sessionOpen = true; };
        f.api->deleteUser = [sessionOpen](const QString&) { *sessionOpen = false; };
        f.discover();
        QTRY_COMPARE(f.manager->deviceState(), DeviceState(DeviceState::connectedAuthenticated));
    }

    // The Orbel's session as the fake API keeps it: opened by signing in, dropped when forgotten;
    // the session check answers with the device user while it is open.
    static void followSession(DeviceManagerFixture& f, bool* sessionOpen) {
        f.api->createSessionHandler = [sessionOpen](const QString&, const QString&) { *sessionOpen = true; };
        f.api->sessionForgotten = [sessionOpen] { *sessionOpen = false; };
        f.api->session = [sessionOpen]() -> User {
            if (!*sessionOpen) {
                throw NetworkingError::unauthorized();
            }
            return deviceUser(QStringLiteral("user-9"));
        };
    }

    // The first-run flow's account creation with a verified code.
    static QCoro::Task<> createAccount(DeviceManagerFixture& f) {
        return f.manager->createAccount("tid", "123456", std::nullopt, QStringLiteral("ada-x1"),
                                        QStringLiteral("Debian 12"));
    }

private slots:
    void fetchCurrentUser_data() {
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("throws");
        QTest::newRow("timedOut") << "timedOut" << true;
        QTest::newRow("unreachable") << "unreachable" << true;
        QTest::newRow("unknown") << "unknown" << false;
        QTest::newRow("error status") << "errorStatus" << false;
        QTest::newRow("cancelled transfer") << "cancelledTransfer" << false;
    }
    void fetchCurrentUser() {
        QFETCH(QString, error);
        QFETCH(bool, throws);
        DeviceManagerFixture f;
        f.api->session = [error]() -> User { std::rethrow_exception(failure(error)); };
        const auto outcome = awaitTask(f.manager->fetchCurrentUser());
        QCOMPARE(bool(outcome.error), throws);
        if (!throws) {
            QVERIFY(!outcome.value->has_value());
        }
    }

    void requestSignInToken_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("valid");
        QTest::newRow("valid") << "ada@example.org" << true;
        QTest::newRow("no dot after the at sign") << "ada@example" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("trailing blank") << "ada@example.org " << false;
    }
    void requestSignInToken() {
        QFETCH(QString, email);
        QFETCH(bool, valid);
        DeviceManagerFixture f;
        const auto outcome = awaitTask(f.manager->requestSignInToken(email));
        QCOMPARE(f.api->count("requestUserToken"), valid ? 1 : 0);
        if (valid) {
            QCOMPARE(*outcome.value, QStringLiteral("token-1"));
            QCOMPARE(f.api->arguments.last(), QStringList{email});
        } else {
            const auto refused = outcome.errorAs<DeviceManagerError>();
            QVERIFY(refused);
            QCOMPARE(refused->value(), email);
        }
    }

    void createAccount_data() {
        QTest::addColumn<std::optional<QString>>("nickname");
        QTest::addColumn<QString>("custom");
        QTest::newRow("with nickname")
            << std::optional<QString>(QStringLiteral("Ada's laptop")) << "Ada's laptop";
        QTest::newRow("without nickname") << std::optional<QString>() << "ada-x1";
    }
    void createAccount() {
        QFETCH(std::optional<QString>, nickname);
        QFETCH(QString, custom);
        DeviceManagerFixture f;
        f.discover();
        QTRY_COMPARE(f.manager->deviceState(), DeviceState(DeviceState::connectedNotAuthenticated));
        bool sessionOpen = false;
        f.api->createSessionHandler = [&sessionOpen](const QString&, const QString&) { sessionOpen = true; };
        f.api->session = [&sessionOpen]() -> User {
            if (!sessionOpen) {
                throw NetworkingError::unauthorized();
            }
            return deviceUser(QStringLiteral("user-9"));
        };

        const auto outcome =
            awaitTask(f.manager->createAccount(QStringLiteral("tid"), QStringLiteral("123456"), nickname,
                                               QStringLiteral("ada-x1"), QStringLiteral("Debian 12")));
        QVERIFY(outcome.succeeded());
        QCOMPARE(f.api->arguments.at(f.api->calls.indexOf("createUser")),
                 (QStringList{"tid", "123456", "Debian 12", "ada-x1", custom}));
        QCOMPARE(f.api->arguments.at(f.api->calls.indexOf("createSession")), (QStringList{"user-9", "pw-9"}));
        QCOMPARE(f.keychain->items.value("SN-1").password, QStringLiteral("pw-9"));
        QCOMPARE(f.manager->deviceState(), DeviceState(DeviceState::connectedAuthenticated));
        QCOMPARE(f.manager->currentComputer()->id, QStringLiteral("user-9"));
    }

    void createAccountFailureStoresNothing() {
        DeviceManagerFixture f;
        f.api->activation = []() -> APIActivation { throw GenericAPIError(QStringLiteral("wrong code")); };
        const auto outcome = awaitTask(f.manager->createAccount(
            "tid", "000000", std::nullopt, QStringLiteral("ada-x1"), QStringLiteral("Debian 12")));
        QVERIFY(outcome.errorAs<GenericAPIError>());
        QCOMPARE(f.api->count("createSession"), 0);
        QVERIFY(f.keychain->items.isEmpty());
    }

    // A sign-in is done only once the credential is kept: a keyring that refuses it fails the
    // account creation with the cause and leaves the state alone. Trying again signs in with the
    // device user already issued while the Orbel still takes it, and creates another otherwise.
    void retryAfterTheKeyringRefused_data() {
        QTest::addColumn<bool>("issuedUserStillWorks");
        QTest::newRow("issued user still works") << true;
        QTest::newRow("Orbel forgot the issued user") << false;
    }
    void retryAfterTheKeyringRefused() {
        QFETCH(bool, issuedUserStillWorks);
        DeviceManagerFixture f;
        QVERIFY(f.discoverAndSettle());
        QCOMPARE(f.manager->deviceState(), DeviceState(DeviceState::connectedNotAuthenticated));
        bool sessionOpen = false;
        bool issuedUserForgotten = false;
        f.api->createSessionHandler = [&](const QString& id, const QString&) {
            if (issuedUserForgotten && id == u"user-9") {
                std::rethrow_exception(signInStatus(404));
            }
            sessionOpen = true;
        };
        f.api->session = [&sessionOpen]() -> User {
            if (!sessionOpen) {
                throw NetworkingError::unauthorized();
            }
            return deviceUser(QStringLiteral("user-9"));
        };
        f.keychain->saveFailure = KeychainError(KeychainError::Kind::keyringLocked);
        const auto create = [&f] { return awaitTask(createAccount(f)); };

        const auto refused = create();
        QVERIFY(refused.errorAs<KeychainError>());
        QCOMPARE(refused.errorAs<KeychainError>()->kind(), KeychainError::Kind::keyringLocked);
        QVERIFY(refused.errorAs<KeychainError>()->localizedErrorMessage().contains(u"locked"));
        QVERIFY(f.states().isEmpty());
        QCOMPARE(f.manager->deviceState(), DeviceState(DeviceState::connectedNotAuthenticated));

        f.keychain->saveFailure.reset();
        issuedUserForgotten = !issuedUserStillWorks;
        f.api->activation = [] { return APIActivation{QStringLiteral("user-10"), QStringLiteral("pw-10")}; };
        QVERIFY(create().succeeded());
        QCOMPARE(f.api->count("createUser"), issuedUserStillWorks ? 1 : 2);
        const QString kept = issuedUserStillWorks ? QStringLiteral("user-9") : QStringLiteral("user-10");
        QCOMPARE(f.keychain->items.value("SN-1").user, kept);
        QCOMPARE(f.manager->deviceState(), DeviceState(DeviceState::connectedAuthenticated));
    }

    // A retry signs in with the device user issued before. A passing fault (a server error, a
    // time-out, too many requests) keeps it for the next try; an answer that the user cannot sign
    // in (the refusal, or another answer to the request itself) has another one created.
    void retryAfterAnErrorStatus_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("issuedUserKept");
        QTest::newRow("500") << 500 << true;
        QTest::newRow("502") << 502 << true;
        QTest::newRow("503") << 503 << true;
        QTest::newRow("408 time-out") << 408 << true;
        QTest::newRow("429 too many requests") << 429 << true;
        QTest::newRow("400 bad request") << 400 << false;
        QTest::newRow("401") << 401 << false;
        QTest::newRow("403") << 403 << false;
        QTest::newRow("404 user not found") << 404 << false;
        QTest::newRow("409, not in the table") << 409 << false;
        QTest::newRow("422") << 422 << false;
    }
    void retryAfterAnErrorStatus() {
        QFETCH(int, status);
        QFETCH(bool, issuedUserKept);
        DeviceManagerFixture f;
        QVERIFY(f.discoverAndSettle());
        int failingSignIns = 2; // the first try's and the retry's
        std::optional<QString> sessionUser;
        f.api->createSessionHandler = [&](const QString& id, const QString&) {
            if (id == u"user-9" && failingSignIns > 0) {
                --failingSignIns;
                std::rethrow_exception(signInStatus(status));
            }
            sessionUser = id;
        };
        f.api->session = [&sessionUser]() -> User {
            if (!sessionUser) {
                throw NetworkingError::unauthorized();
            }
            return deviceUser(*sessionUser);
        };
        f.api->activation = [&f] {
            return f.api->count("createUser") == 1
                       ? APIActivation{QStringLiteral("user-9"), QStringLiteral("pw-9")}
                       : APIActivation{QStringLiteral("user-10"), QStringLiteral("pw-10")};
        };
        const auto create = [&f] { return awaitTask(createAccount(f)); };

        QVERIFY(!create().succeeded());
        const auto retried = create();
        QCOMPARE(retried.succeeded(), !issuedUserKept);
        if (issuedUserKept) {
            QCOMPARE(f.manager->deviceState(), DeviceState(DeviceState::connectedNotAuthenticated));
            QVERIFY(create().succeeded());
        }
        QCOMPARE(f.api->count("createUser"), issuedUserKept ? 1 : 2);
        QCOMPARE(f.keychain->items.value("SN-1").user,
                 issuedUserKept ? QStringLiteral("user-9") : QStringLiteral("user-10"));
        QCOMPARE(f.manager->deviceState(), DeviceState(DeviceState::connectedAuthenticated));
    }

    // An account creation cancelled at any step leaves nothing behind once that step ends: no
    // session, no kept credential, no state change. The device user issued to it is the next
    // creation's, which waits for the cancelled one to end.
    void cancelledAccountCreationLeavesNothing_data() {
        QTest::addColumn<QString>("heldStep");
        QTest::newRow("creating the user") << "createUser";
        QTest::newRow("opening the session") << "createSession";
        QTest::newRow("checking the session") << "getSession";
        QTest::newRow("initialising") << "getOrbelInfo";
    }
    void cancelledAccountCreationLeavesNothing() {
        QFETCH(QString, heldStep);
        DeviceManagerFixture f;
        QVERIFY(f.discoverAndSettle());
        bool sessionOpen = false;
        followSession(f, &sessionOpen);
        const auto create = [&f] { return createAccount(f); };

        f.api->held.insert(heldStep);
        const auto first = std::make_shared<Outcome>();
        auto firstRun = noteOutcome(create(), first);
        QTRY_COMPARE(f.api->gates.size(), 1);
        f.manager->cancelSignIn();
        f.api->held.clear();
        // The keychain as the cancelled one leaves it, before the second one goes on.
        std::optional<QStringList> keptAfterCancel;
        QObject watcher;
        connect(f.manager.get(), &DeviceManager::accountCreationEnded, &watcher, [&] {
            if (!keptAfterCancel) {
                keptAfterCancel = f.keychain->items.keys();
            }
        });
        const auto second = std::make_shared<Outcome>();
        auto secondRun = noteOutcome(create(), second);
        QTest::qWait(10);
        QVERIFY(!second->ended); // waits for the cancelled one's step

        f.api->release(0);
        QTRY_VERIFY(first->ended);
        QVERIFY(isCancellation(first->failure));
        QVERIFY(!f.states().contains(u"connectedAuthenticated"_qs));
        QCOMPARE(keptAfterCancel, std::optional<QStringList>(QStringList()));

        QTRY_VERIFY(second->ended);
        QVERIFY(!second->failure);
        QCOMPARE(f.api->count("createUser"), 1);
        QCOMPARE(f.keychain->items.value("SN-1").user, QStringLiteral("user-9"));
        QCOMPARE(f.manager->deviceState(), DeviceState(DeviceState::connectedAuthenticated));
        QCOMPARE(f.states().count(u"connectedAuthenticated"_qs), 1);
        // What the cancelled one opened or kept was dropped before the second one began.
        const qsizetype secondStart = f.api->calls.lastIndexOf(u"createSession"_qs);
        QCOMPARE(f.api->calls.mid(0, secondStart).contains(u"forgetSession"_qs), heldStep != u"createUser");
    }

    // A sign-in cancelled while the keyring keeps its credential, or later, leaves nothing behind
    // when the keyring fails: no session, and no credential that signs in at the next start (one
    // the keyring could not remove is refused there, and the log says so). Once the keyring works
    // again, a new sign-in is kept and signs in at the start after.
    void cancelledSignInWithAFailingKeyring_data() {
        QTest::addColumn<QString>("heldStep");
        QTest::addColumn<QString>("keyringFailsTo");
        QTest::newRow("keeping the credential, save fails") << "saveCredential"
                                                            << "save";
        QTest::newRow("keeping the credential, deletion fails") << "saveCredential"
                                                                << "delete";
        QTest::newRow("checking the session, deletion fails") << "getSession"
                                                              << "delete";
        QTest::newRow("initialising, deletion fails") << "getOrbelInfo"
                                                      << "delete";
    }
    void cancelledSignInWithAFailingKeyring() {
        QFETCH(QString, heldStep);
        QFETCH(QString, keyringFailsTo);
        DeviceManagerFixture f;
        QVERIFY(f.discoverAndSettle());
        bool sessionOpen = false;
        followSession(f, &sessionOpen);
        const auto create = [&f] { return createAccount(f); };
        const bool holdsTheSave = heldStep == u"saveCredential";
        f.keychain->holdSaves = holdsTheSave;
        if (!holdsTheSave) {
            f.api->held.insert(heldStep);
        }
        if (keyringFailsTo == u"save") {
            f.keychain->saveFailure = KeychainError(KeychainError::Kind::keyringLocked);
        } else {
            f.keychain->deleteFailure =
                KeychainError(KeychainError::Kind::notRemoved, QStringLiteral("refused"));
        }

        const auto cancelled = std::make_shared<Outcome>();
        auto cancelledRun = noteOutcome(create(), cancelled);
        QTRY_COMPARE(holdsTheSave ? f.keychain->gates.size() : f.api->gates.size(), 1);
        f.manager->cancelSignIn();
        f.keychain->holdSaves = false;
        f.api->held.clear();
        (holdsTheSave ? f.keychain->gates : f.api->gates).first()->open();
        QTRY_VERIFY(cancelled->ended);
        QVERIFY(!sessionOpen);
        QVERIFY(!f.states().contains(u"connectedAuthenticated"_qs));
        QCOMPARE(f.keychain->items.contains(u"SN-1"_qs), keyringFailsTo == u"delete");
        QVERIFY(isCancellation(cancelled->failure));

        const qsizetype logBefore = logText().size();
        QVERIFY(f.startAgain());
        QCOMPARE(f.manager->deviceState(), DeviceState(DeviceState::connectedNotAuthenticated));
        QCOMPARE(f.api->count("createSession"), 1); // nothing signed in with what was left
        QCOMPARE(
            logText().mid(logBefore).contains(u"Not signing in with the credential kept for \"SN-1\""_qs),
            keyringFailsTo == u"delete");

        f.keychain->saveFailure.reset();
        f.keychain->deleteFailure.reset();
        QVERIFY(awaitTask(create()).succeeded());
        sessionOpen = false; // a real start has no session cookie
        QVERIFY(f.startAgain());
        QCOMPARE(f.manager->deviceState(), DeviceState(DeviceState::connectedAuthenticated));
        QCOMPARE(f.keychain->items.value("SN-1").user, QStringLiteral("user-9"));
    }

    // The device user the Orbel issues is checked before anything is kept or signed in with it.
    void issuedCredentialIsChecked_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("reason");
        const QString longText(100 * 1024, u'a');
        QTest::newRow("empty account") << ""
                                       << "pw"
                                       << "the account is empty";
        QTest::newRow("empty password") << "user-li"
                                        << ""
                                        << "the password is empty";
        QTest::newRow("long account") << longText << "pw"
                                      << "the account is longer than 1024 bytes";
        QTest::newRow("long password") << "user-li" << longText << "the password is longer than 1024 bytes";
        QTest::newRow("line feed") << "user\nli"
                                   << "pw"
                                   << "the account contains a control character";
        QTest::newRow("escape") << "user-li"
                                << "p\x1bw"
                                << "the password contains a control character";
        QTest::newRow("bell") << "user\x07li"
                              << "pw"
                              << "the account contains a control character";
        QTest::newRow("NUL") << QString::fromUtf16(u"user-li\0xyz", 11) << "pw"
                             << "the account contains a control character";
    }
    void issuedCredentialIsChecked() {
        QFETCH(QString, id);
        QFETCH(QString, password);
        QFETCH(QString, reason);
        DeviceManagerFixture f;
        QVERIFY(f.discoverAndSettle());
        f.api->activation = [id, password] { return APIActivation{id, password}; };
        const auto outcome = awaitTask(f.manager->createAccount(
            "tid", "123456", std::nullopt, QStringLiteral("ada-x1"), QStringLiteral("Debian 12")));
        const auto refused = outcome.errorAs<KeychainError>();
        QVERIFY(refused);
        QCOMPARE(refused->kind(), KeychainError::Kind::credentialRefused);
        QCOMPARE(refused->detail(), reason);
        QCOMPARE(f.api->count("createSession"), 0);
        QCOMPARE(f.keychain->saves, 0);
        QVERIFY(f.states().isEmpty());
    }

    // Signed in means the Orbel answers for the session. After an account creation its failure
    // is the caller's error; after signing in with the stored credentials the state says it.
    void failedSessionCheckAfterSignIn_data() {
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("restoredState");
        QTest::newRow("timed out") << "timedOut"
                                   << "error(The request timed out.)";
        QTest::newRow("error status") << "errorStatus"
                                      << "error(Requested action failed)";
        QTest::newRow("unauthorized") << "unauthorized"
                                      << "connectedNotAuthenticated";
    }
    void failedSessionCheckAfterSignIn() {
        QFETCH(QString, error);
        QFETCH(QString, restoredState);
        DeviceManagerFixture f;
        bool signedIn = false;
        f.api->createSessionHandler = [&signedIn](const QString&, const QString&) { signedIn = true; };
        f.api->session = [&signedIn, error]() -> User {
            if (!signedIn) {
                throw NetworkingError::unauthorized();
            }
            std::rethrow_exception(failure(error));
        };
        QVERIFY(f.discoverAndSettle());
        const auto created = awaitTask(f.manager->createAccount(
            "tid", "123456", std::nullopt, QStringLiteral("ada-x1"), QStringLiteral("Debian 12")));
        QVERIFY(created.errorAs<SignInError>());
        QCOMPARE(created.errorAs<SignInError>()->kind(), SignInError::Kind::sessionNotConfirmed);
        QVERIFY(f.states().isEmpty());

        QCOMPARE(f.keychain->items.value("SN-1").user, QStringLiteral("user-9"));

        // The next start signs in with what was kept, and the check fails the same way.
        signedIn = false;
        QVERIFY(f.startAgain());
        QCOMPARE(f.api->count("createSession"), 2);
        QCOMPARE(f.states().last(), restoredState);
        QVERIFY(!f.manager->currentComputer());
    }

    // Before the serial number is known the credentials go under "Unknown Device"; signing out
    // later removes them too, so that they cannot sign this computer in again.
    void credentialsOfAnUnknownDeviceAreNotOrphaned() {
        DeviceManagerFixture f;
        QVERIFY(awaitTask(f.manager->signIn(QStringLiteral("u-1"), QStringLiteral("pw"))).succeeded());
        QCOMPARE(f.keychain->items.keys(), QStringList{"Unknown Device"});

        f.api->session = [] { return deviceUser(QStringLiteral("u-1")); };
        f.discover();
        QTRY_COMPARE(f.manager->deviceState(), DeviceState(DeviceState::connectedAuthenticated));
        QVERIFY(awaitTask(f.manager->signOut()).succeeded());
        QVERIFY(f.keychain->items.isEmpty());
    }

    void signOut_data() {
        QTest::addColumn<bool>("userFound");
        QTest::addColumn<bool>("deletionFails");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("user deleted") << true << false << true;
        QTest::newRow("deletion fails") << true << true << true;
        QTest::newRow("no user: no session, the credential refused") << false << false << false;
    }
    void signOut() {
        QFETCH(bool, userFound);
        QFETCH(bool, deletionFails);
        QFETCH(bool, succeeds);
        DeviceManagerFixture f;
        bool sessionOpen = false;
        signInAtStart(f, &sessionOpen);
        sessionOpen = userFound;
        if (!userFound) {
            f.api->createSessionHandler = [](const QString&, const QString&) {
                throw NetworkingError::unauthorized();
            };
        }
        if (deletionFails) {
            f.api->deleteUser = [](const QString&) { throw NetworkingError::timedOut(); };
        }

        const auto outcome = awaitTask(f.manager->signOut());
        QCOMPARE(f.api->count("deleteSpecificUser"), userFound ? 1 : 0);
        QVERIFY(f.keychain->items.isEmpty());
        if (succeeds) {
            QVERIFY(outcome.succeeded());
        } else {
            QCOMPARE(outcome.errorAs<NetworkingError>()->message(),
                     QStringLiteral("An unknown error has occurred while signing out."));
        }
        // Initialisation ran again: without credentials (or, after a failed deletion, still signed in).
        QCOMPARE(f.manager->deviceState(), deletionFails
                                               ? DeviceState(DeviceState::connectedAuthenticated)
                                               : DeviceState(DeviceState::connectedNotAuthenticated));
    }

    // Signing out with a keyring that cannot remove the credential still signs out: the kept
    // credential is refused at the next start.
    void signOutWithAKeyringThatCannotRemove() {
        DeviceManagerFixture f;
        bool sessionOpen = false;
        signInAtStart(f, &sessionOpen);
        f.keychain->deleteFailure = KeychainError(KeychainError::Kind::notRemoved, QStringLiteral("refused"));

        QVERIFY(awaitTask(f.manager->signOut()).succeeded());
        QCOMPARE(f.manager->deviceState(), DeviceState(DeviceState::connectedNotAuthenticated));
        QVERIFY(f.keychain->items.contains(u"SN-1"_qs));
        QVERIFY(f.startAgain());
        QCOMPARE(f.manager->deviceState(), DeviceState(DeviceState::connectedNotAuthenticated));
        QCOMPARE(f.api->count("createSession"), 1); // the sign-in at the start only
    }

    void refreshComputersKeepsTheOrbelsOrder() {
        DeviceManagerFixture f;
        const QList<User> users{deviceUser("b"), deviceUser("a")};
        f.api->users = [users] { return users; };
        const auto outcome = awaitTask(f.manager->refreshComputers());
        QCOMPARE(*outcome.value, users);
        QCOMPARE(f.manager->computers(), users);
    }

    // A failure other than a refused session (401) reaches the caller and keeps the credentials,
    // the device user and the list.
    void signOutRuleOfTheUserOperations_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("error");
        for (const QString& operation : {u"refreshComputers"_qs, u"deleteComputer"_qs}) {
            for (const QString& error : failureNames()) {
                QTest::addRow("%s %s", qPrintable(operation), qPrintable(error)) << operation << error;
            }
        }
    }
    void signOutRuleOfTheUserOperations() {
        QFETCH(QString, operation);
        QFETCH(QString, error);
        DeviceManagerFixture f;
        bool sessionOpen = false;
        signInAtStart(f, &sessionOpen);
        const QList<User> before{deviceUser("kept")};
        f.api->users = [before] { return before; };
        QVERIFY(awaitTask(f.manager->refreshComputers()).succeeded());
        f.api->users = [error]() -> QList<User> { std::rethrow_exception(failure(error)); };
        f.api->deleteUser = [error](const QString&) { std::rethrow_exception(failure(error)); };

        const std::exception_ptr thrown =
            operation == "refreshComputers"
                ? awaitTask(f.manager->refreshComputers()).error
                : awaitTask(f.manager->deleteComputer(QStringLiteral("other"))).error;
        QVERIFY(thrown);
        QVERIFY(!f.keychain->items.isEmpty());
        QCOMPARE(f.manager->deviceState(), DeviceState(DeviceState::connectedAuthenticated));
        QCOMPARE(f.manager->computers(), before);
        QCOMPARE(f.api->count("createSession"), 1); // the sign-in at the start only
    }
};

ORBEL_TEST_MAIN(TestDeviceManagerSession)
#include "tst_devicemanager_session.moc"
