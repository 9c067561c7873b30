// The sign-in end to end against the simulated Orbel and a real Secret Service: it is done only
// when the credential is kept and the session works. A locked keyring fails it with the cause and
// the next try signs in with the device user already issued; a credential the Orbel issues that
// cannot be kept whole is refused, and the keyring holds nothing afterwards.
#include "AwaitTask.h"
#include "KeyringLock.h"
#include "OrbelPeer.h"
#include "TestEnvironment.h"
#include "WiredServices.h"

#include "DebugManager.h"
#include "DeviceManager.h"
#include "KeychainError.h"
#include "KeychainManager.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

// One simulated peer serves every test and data row, while each row builds its own WiredServices.
// What the Orbel and the keyring hold therefore carries over from row to row, so a test must clean
// up before it ends or measure against a count it took itself.
class TestSignIn : public QObject {
    Q_OBJECT

    OrbelPeer peer_;
    SimulatedOrbel& orbel_ = peer_.orbel;

    // Found and initialised, signed out; the code of a new sign-in request.
    static bool readyToSignIn(DeviceManager& manager, QString* tokenId) {
        if (!QTest::qWaitFor(
                [&] { return manager.deviceState() == DeviceState(DeviceState::connectedNotAuthenticated); },
                15000)) {
            return false;
        }
        const auto token = awaitTask(manager.requestSignInToken(OrbelPeer::email));
        *tokenId = token.value.value_or(QString());
        return token.succeeded();
    }
    // Reads the code from the Orbel at the moment of the call, so two calls without a new sign-in
    // request between them send the same one. It only hands on the task; the caller has to await
    // it.
    QCoro::Task<> createAccount(DeviceManager& manager, const QString& tokenId) {
        return manager.createAccount(tokenId, orbel_.lastCode().value("code").toString(), OrbelPeer::nickname,
                                     OrbelPeer::computerName, QStringLiteral("Debian 12"));
    }
    int deviceUsers() { return int(orbel_.state().value("users").toArray().size()); }
    // Counts since the last clearRequests(). The path must match to the final slash, and each
    // match adds 1 to the sum.
    int sessionRequests() {
        int count = 0;
        for (const QJsonValue& request : orbel_.requests()) {
            count += request.toObject().value("method") == "POST" &&
                     request.toObject().value("path") == "/api/v1/session/";
        }
        return count;
    }
    // Looks under both the serial number and the identifier for an unknown device, through a store
    // of its own rather than the one in the services. Any KeychainError counts as absence, so the
    // keyring has to be unlocked before this is called.
    static bool keyringHoldsNothing() {
        KeychainManager store;
        return awaitTask(store.retrieveCredential(QStringLiteral("ORB-0001"))).errorAs<KeychainError>() &&
               awaitTask(store.retrieveCredential(DeviceManager::unknownDeviceIdentifier))
                   .errorAs<KeychainError>();
    }

private slots:
    void initTestCase() { ORBEL_START_PEER(peer_); }

    void lockedKeyringFailsTheSignInAndContinueUsesTheIssuedUser() {
        WiredServices services;
        DeviceManager& manager = *services.deviceManager;
        QString tokenId;
        QVERIFY(readyToSignIn(manager, &tokenId));
        // Taken before the failed try, so that the final count covers both tries: one user more
        // means that the second try added none.
        const int usersBefore = deviceUsers();
        const QStringList statesBefore = services.states;

        QVERIFY(KeyringLock::lock());
        const auto locked = awaitTask(createAccount(manager, tokenId));
        // Unlocks before the first check of the result, because a failing QVERIFY leaves the
        // function at once and would leave the keyring locked for the tests that follow.
        QVERIFY(KeyringLock::unlock("keyring-of-the-tests"));
        QVERIFY(locked.errorAs<KeychainError>());
        QCOMPARE(locked.errorAs<KeychainError>()->kind(), KeychainError::Kind::keyringLocked);
        QCOMPARE(manager.deviceState(), DeviceState(DeviceState::connectedNotAuthenticated));
        // The list of states is unchanged as well, so the failed try did not pass through another
        // state on its way back.
        QCOMPARE(services.states, statesBefore);
        QVERIFY(keyringHoldsNothing());

        // "Continue": the same code again, after unlocking; no second device user.
        QVERIFY(awaitTask(createAccount(manager, tokenId)).succeeded());
        QCOMPARE(manager.deviceState(), DeviceState(DeviceState::connectedAuthenticated));
        QCOMPARE(deviceUsers(), usersBefore + 1);
        KeychainManager store;
        QCOMPARE(awaitTask(store.retrieveCredential(QStringLiteral("ORB-0001"))).value->user,
                 manager.currentComputer()->id);
        // Ends signed out, since the rows of the next test begin signed out and expect an empty
        // keyring.
        QVERIFY(awaitTask(manager.signOut()).succeeded());
    }

    void issuedCredentialIsCheckedBeforeKeeping_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("password");
        const QString longText(100 * 1024, u'x');
        QTest::newRow("empty account") << ""
                                       << "secret-9";
        QTest::newRow("empty password") << "user-9"
                                        << "";
        QTest::newRow("long account") << longText << "secret-9";
        QTest::newRow("line feed") << "user-9\nforged"
                                   << "secret-9";
        QTest::newRow("escape") << "user-9"
                                << "secret\x1b[2J";
        // The length is given because fromUtf16 would otherwise stop at the NUL and yield a plain
        // "user-li". 7 characters, the NUL and 3 more make 11.
        QTest::newRow("NUL") << QString::fromUtf16(u"user-li\0xyz", 11) << "secret-9";
    }
    void issuedCredentialIsCheckedBeforeKeeping() {
        QFETCH(QString, id);
        QFETCH(QString, password);
        WiredServices services;
        DeviceManager& manager = *services.deviceManager;
        QString tokenId;
        QVERIFY(readyToSignIn(manager, &tokenId));
        orbel_.clearRequests();
        // The reply has a success status, so the refusal has to come from the check of its body
        // and not from an HTTP error.
        orbel_.next({{"status", 201}, {"body", QJsonObject{{"id", id}, {"password", password}}}});

        const auto outcome = awaitTask(createAccount(manager, tokenId));
        QVERIFY(outcome.errorAs<KeychainError>());
        QCOMPARE(outcome.errorAs<KeychainError>()->kind(), KeychainError::Kind::credentialRefused);
        QCOMPARE(manager.deviceState(), DeviceState(DeviceState::connectedNotAuthenticated));
        // The credential is refused before it is used: no session was asked for since the requests
        // were cleared.
        QCOMPARE(sessionRequests(), 0);
        QVERIFY(keyringHoldsNothing());

        // A long value is cut in the log, never written whole.
        DebugManager::shared().waitUntilWritten();
        QFile log(DebugManager::shared().file());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray text = log.readAll();
        QVERIFY(!text.contains(QByteArray(1024, 'x')));
        // Only the long account expects the note: 100 * 1024 is the 102400 it names. The check
        // above for a run of 1024 x's holds for every row.
        if (id.size() > 1024) {
            QVERIFY(text.contains("(cut, 102400 characters in all)"));
        }
    }
};

ORBEL_TEST_MAIN(TestSignIn)
#include "tst_signin.moc"
