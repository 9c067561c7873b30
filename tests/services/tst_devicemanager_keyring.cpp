// The device manager and a keyring that cannot answer (locked, no Secret Service, another
// failure): a start, the renewal of a refused session and a sign-in that meet one keep the
// credential, report the keyring's fault and sign nobody out; once the keyring answers, they
// succeed. Only a keyring that keeps nothing (or the Orbel's refusal of the credential) signs out.
#include "AwaitTask.h"
#include "TestEnvironment.h"
#include "tst_devicemanager_fixture.h"

namespace {

enum class Keyring { kept, nothingKept, locked, noService, failing };

// The keyring's error for each outcome that is not an answer.
std::optional<KeychainError> faultOf(Keyring keyring) {
    constexpr auto reading = KeychainError::Access::reading;
    switch (keyring) {
    case Keyring::locked:
        return KeychainError(KeychainError::Kind::keyringLocked, {}, reading);
    case Keyring::noService:
        return KeychainError(KeychainError::Kind::noSecretService, {}, reading);
    case Keyring::failing:
        return KeychainError(KeychainError::Kind::notRead, QStringLiteral("No reply"), reading);
    case Keyring::kept:
    case Keyring::nothingKept:
        break;
    }
    return std::nullopt;
}

const Credential keptCredential{QStringLiteral("u-1"), QStringLiteral("pw")};

} // namespace

Q_DECLARE_METATYPE(Keyring)

class TestDeviceManagerKeyring : public QObject {
    Q_OBJECT

    // The Orbel refuses every request without a session (401); a sign-in of a user it knows (u-1,
    // and the device user it issues, user-9, unless `refuses` names it) opens one.
    struct Orbel {
        bool sessionOpen = false;
        QString user;
        QString refuses;
    };
    static void script(DeviceManagerFixture& f, Orbel& orbel) {
        const auto refusedWithoutSession = [&orbel] {
            if (!orbel.sessionOpen) {
                throw NetworkingError::unauthorized();
            }
        };
        f.api->session = [&orbel, refusedWithoutSession]() -> User {
            refusedWithoutSession();
            return deviceUser(orbel.user);
        };
        f.api->users = [refusedWithoutSession] {
            refusedWithoutSession();
            return QList<User>{deviceUser("u-1"), deviceUser("other")};
        };
        f.api->createSessionHandler = [&orbel](const QString& id, const QString&) {
            if (id == orbel.refuses) {
                throw NetworkingError::unauthorized();
            }
            orbel.sessionOpen = true;
            orbel.user = id;
        };
    }
    static QCoro::Task<> signIn(DeviceManagerFixture& f) {
        return f.manager->createAccount(QStringLiteral("tid"), QStringLiteral("123456"), std::nullopt,
                                        QStringLiteral("ada-x1"), QStringLiteral("Debian 12"));
    }

private slots:
    void keyringOutcomes_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<Keyring>("keyring");
        const QList<std::pair<const char*, Keyring>> keyrings{{"kept", Keyring::kept},
                                                              {"nothing kept", Keyring::nothingKept},
                                                              {"locked", Keyring::locked},
                                                              {"no Secret Service", Keyring::noService},
                                                              {"failing", Keyring::failing}};
        for (const char* path : {"start", "renewal after 401", "sign-in"}) {
            for (const auto& [name, keyring] : keyrings) {
                QTest::addRow("%s, %s", path, name) << QString::fromLatin1(path) << keyring;
            }
        }
    }
    void keyringOutcomes() {
        QFETCH(QString, path);
        QFETCH(Keyring, keyring);
        const std::optional<KeychainError> fault = faultOf(keyring);
        DeviceManagerFixture f;
        Orbel orbel;
        script(f, orbel);
        const auto state = [&f] { return f.manager->deviceState(); };
        // What the keyring keeps for the Orbel when the step is over.
        Credential expectedKept = keptCredential;

        // Where the keyring answers no more, or keeps nothing: `fault` for every read (and save).
        const auto setKeyring = [&f, &fault, keyring] {
            f.keychain->readFailure = fault;
            f.keychain->saveFailure = fault;
            if (keyring == Keyring::nothingKept) {
                f.keychain->items.clear();
            }
        };
        const auto keyringAnswers = [&f] {
            f.keychain->readFailure.reset();
            f.keychain->saveFailure.reset();
        };
        f.keychain->items.insert(QStringLiteral("SN-1"), keptCredential);

        if (path == u"start") {
            setKeyring();
            f.discover();
            QTRY_VERIFY(f.settled());
            QCOMPARE(f.api->count("createSession"), keyring == Keyring::kept ? 1 : 0);
            if (fault) {
                // The fault is reported; Try Again (an initialisation) signs in once the keyring answers.
                QCOMPARE(state(), DeviceState(DeviceState::error));
                QCOMPARE(state().errorText(), fault->localizedErrorMessage());
                keyringAnswers();
                f.manager->initializeOrbel();
                QTRY_COMPARE(state(), DeviceState(DeviceState::connectedAuthenticated));
                QCOMPARE(f.api->count("createSession"), 1);
            } else {
                QCOMPARE(state(), keyring == Keyring::kept
                                      ? DeviceState(DeviceState::connectedAuthenticated)
                                      : DeviceState(DeviceState::connectedNotAuthenticated));
            }
        } else if (path == u"renewal after 401") {
            f.discover();
            QTRY_COMPARE(state(), DeviceState(DeviceState::connectedAuthenticated));
            orbel.sessionOpen = false; // the Orbel restarted
            f.api->calls.clear();
            setKeyring();
            const auto users = awaitTask(f.manager->refreshComputers());
            if (keyring == Keyring::nothingKept) {
                // Nothing to sign in with: the sign-out rule.
                QCOMPARE(users.value.value_or(QList<User>{deviceUser("x")}).size(), 0);
                QCOMPARE(state(), DeviceState(DeviceState::connectedNotAuthenticated));
            } else if (fault) {
                // The request reports the keyring's fault; signed in still, and the next request
                // renews the session once the keyring answers.
                QVERIFY(users.errorAs<KeychainError>());
                QCOMPARE(users.errorAs<KeychainError>()->kind(), fault->kind());
                QCOMPARE(state(), DeviceState(DeviceState::connectedAuthenticated));
                QCOMPARE(f.api->count("createSession"), 0);
                keyringAnswers();
                QCOMPARE(awaitTask(f.manager->refreshComputers()).value.value_or(QList<User>{}).size(), 2);
            } else {
                QCOMPARE(users.value.value_or(QList<User>{}).size(), 2);
            }
            QCOMPARE(f.api->count("createSession"), keyring == Keyring::nothingKept ? 0 : 1);
            if (keyring != Keyring::nothingKept) {
                QCOMPARE(state(), DeviceState(DeviceState::connectedAuthenticated));
            }
        } else {
            // Not signed in at start: the Orbel refuses the kept credential (it was reset).
            orbel.refuses = keptCredential.user;
            f.discover();
            QTRY_COMPARE(state(), DeviceState(DeviceState::connectedNotAuthenticated));
            setKeyring();
            const auto first = awaitTask(signIn(f));
            if (fault) {
                // Not kept: the sign-in reports it and changes nothing; the issued device user signs
                // in on the next try, once the keyring answers.
                QVERIFY(first.errorAs<KeychainError>());
                QCOMPARE(first.errorAs<KeychainError>()->kind(), fault->kind());
                QCOMPARE(state(), DeviceState(DeviceState::connectedNotAuthenticated));
                QCOMPARE(f.keychain->items.value("SN-1").user, keptCredential.user);
                keyringAnswers();
                QVERIFY(awaitTask(signIn(f)).succeeded());
            } else {
                QVERIFY(first.succeeded());
            }
            QCOMPARE(f.api->count("createUser"), 1);
            QCOMPARE(state(), DeviceState(DeviceState::connectedAuthenticated));
            expectedKept = Credential{QStringLiteral("user-9"), QStringLiteral("pw-9")};
        }

        // Nothing withdrawn, nobody deleted, and the credential kept, unless nothing was.
        QVERIFY(UserSettingsManager::shared().withdrawnCredentials().isEmpty());
        QCOMPARE(f.api->count("deleteSpecificUser"), 0);
        const bool nothing = keyring == Keyring::nothingKept && path != u"sign-in";
        QCOMPARE(f.keychain->items.contains(u"SN-1"_qs), !nothing);
        if (!nothing) {
            QCOMPARE(f.keychain->items.value(u"SN-1"_qs).user, expectedKept.user);
            QCOMPARE(f.keychain->items.value(u"SN-1"_qs).password, expectedKept.password);
        }
    }
};

ORBEL_TEST_MAIN(TestDeviceManagerKeyring)
#include "tst_devicemanager_keyring.moc"
