// The device manager's session operations: the current user, the e-mailed sign-in code, account
// creation, signing in and out with the stored credentials, the device users, and the sign-out rule
// (only a refused session signs out; a passing network fault reaches the caller).
#include "AwaitTask.h"
#include "TestEnvironment.h"
#include "tst_devicemanager_fixture.h"

#include "DeviceManagerError.h"
#include "GenericAPIError.h"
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

QStringList failureNames() {
    return {"unauthorized", "timedOut", "unreachable", "cancelledTransfer", "unknown", "errorStatus"};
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

private slots:
    void fetchCurrentUser_data() {
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("throws");
        QTest::newRow("unauthorized") << "unauthorized" << true;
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
        QTest::newRow("no user") << false << false << false;
    }
    void signOut() {
        QFETCH(bool, userFound);
        QFETCH(bool, deletionFails);
        QFETCH(bool, succeeds);
        DeviceManagerFixture f;
        bool sessionOpen = false;
        signInAtStart(f, &sessionOpen);
        sessionOpen = userFound;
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

    void refreshComputersKeepsTheOrbelsOrder() {
        DeviceManagerFixture f;
        const QList<User> users{deviceUser("b"), deviceUser("a")};
        f.api->users = [users] { return users; };
        const auto outcome = awaitTask(f.manager->refreshComputers());
        QCOMPARE(*outcome.value, users);
        QCOMPARE(f.manager->computers(), users);
    }

    // Only a refused session (401) signs the user out, after which the operation reports success;
    // every other failure reaches the caller and keeps the credentials and the device user.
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
        // A refused session is one the Orbel no longer has.
        f.api->users = [error, &sessionOpen]() -> QList<User> {
            sessionOpen = sessionOpen && error != "unauthorized";
            std::rethrow_exception(failure(error));
        };
        f.api->deleteUser = [error, &sessionOpen](const QString&) {
            sessionOpen = sessionOpen && error != "unauthorized";
            std::rethrow_exception(failure(error));
        };

        const bool signsOut = error == "unauthorized";
        std::exception_ptr thrown;
        if (operation == "refreshComputers") {
            const auto outcome = awaitTask(f.manager->refreshComputers());
            thrown = outcome.error;
            if (signsOut) {
                QVERIFY(outcome.value->isEmpty());
            }
        } else {
            thrown = awaitTask(f.manager->deleteComputer(QStringLiteral("other"))).error;
        }
        QCOMPARE(bool(thrown), !signsOut);
        QCOMPARE(f.keychain->items.isEmpty(), signsOut);
        QCOMPARE(f.manager->deviceState(), signsOut ? DeviceState(DeviceState::connectedNotAuthenticated)
                                                    : DeviceState(DeviceState::connectedAuthenticated));
        if (!signsOut) {
            QCOMPARE(f.manager->computers(), before);
        }
    }
};

ORBEL_TEST_MAIN(TestDeviceManagerSession)
#include "tst_devicemanager_session.moc"
