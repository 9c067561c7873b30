/*
 * Checks what saving, reading and deleting a credential through KeychainManager does to a real
 * Secret Service, and looks behind it with SecretServiceStore to see what was stored. The mode
 * read in initTestCase decides which tests run: those that need a keyring skip themselves on a bus
 * without one, and the last test does the reverse. The keyring is not emptied between tests, so
 * each test works with serial numbers of its own. Manager calls return tasks that awaitTask runs
 * to their end, giving a value or a typed error; direct store calls report through a failure
 * argument. Tests that lock the keyring must unlock it again, because the later ones share it.
 */
#include "KeychainError.h"
#include "KeychainManager.h"
#include "SecretServiceStore.h"

#include "AwaitTask.h"
#include "KeyringLock.h"
#include "StreamCapture.h"
#include "TestEnvironment.h"

#include <QDirIterator>

// This has to be a macro: QSKIP returns from the function it is expanded in, so inside a helper
// function it would leave only the helper and the test body would run on. The do/while wrapper
// makes it one statement that takes a semicolon.
#define REQUIRE_KEYRING()                                                                                    \
    do {                                                                                                     \
        if (mode_ != QStringLiteral("keyring")) {                                                            \
            QSKIP("needs the test keyring");                                                                 \
        }                                                                                                    \
    } while (false)

// Runs against a real Secret Service: with-keyring.sh sets ORBEL_TEST_SECRET_SERVICE=keyring and
// starts gnome-keyring in a private session bus; the second registration runs on a bus where no
// Secret Service exists (ORBEL_TEST_SECRET_SERVICE=none).
class TestKeychainManager : public QObject {
    Q_OBJECT

private slots:
    // A skip in initTestCase skips the whole class, so without the variable no test touches the
    // user's own keyring.
    void initTestCase() {
        mode_ = qEnvironmentVariable("ORBEL_TEST_SECRET_SERVICE");
        if (mode_.isEmpty()) {
            QSKIP("needs a private session bus (run through CTest)");
        }
    }

    // The item is keyed by the identifier, not by the user: saving SN-1 for user-a and then for
    // user-b must replace the first credential.
    void savingTwiceKeepsOneItemWithTheSecondCredential() {
        REQUIRE_KEYRING();
        KeychainManager keychain;
        StreamCapture out;
        QVERIFY(awaitTask(keychain.saveCredential(QStringLiteral("SN-1"), QStringLiteral("user-a"),
                                                  QStringLiteral("pw-a")))
                    .succeeded());
        QVERIFY(awaitTask(keychain.saveCredential(QStringLiteral("SN-1"), QStringLiteral("user-b"),
                                                  QStringLiteral("pw-b")))
                    .succeeded());
        const Credential credential = *awaitTask(keychain.retrieveCredential(QStringLiteral("SN-1"))).value;

        QCOMPARE(credential.user, QStringLiteral("user-b"));
        QCOMPARE(credential.password, QStringLiteral("pw-b"));
        // Asks the store itself, under the service text that the manager builds from the
        // identifier. A second item left behind for user-a would show up here as an extra account,
        // although the read above would still look right.
        std::optional<SecretServiceStore::Failure> failure;
        QCOMPARE(SecretServiceStore::accounts(QStringLiteral("Yorv Authorizer: SN-1"), failure),
                 QList<QString>{QStringLiteral("user-b")});
        // The exact list proves the path taken: the first save added, the second updated, and one
        // read followed. The direct store call above prints no such line.
        QCOMPARE(out.lines(), (QStringList{QStringLiteral("Add Operation finished with status: 0"),
                                           QStringLiteral("Update Operation finished with status: 0"),
                                           QStringLiteral("Retrieve Operation finished with status: 0")}));
    }

    // Each row is an identifier, user and password that must come back unchanged. The rows cover a
    // normal serial number, the constant used when the device is unknown, and text full of special
    // characters.
    void eachOrbelKeepsItsOwnCredential_data() {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::newRow("serial") << QStringLiteral("SN-2") << QStringLiteral("u2") << QStringLiteral("p2");
        QTest::newRow("unknown device")
            << KeychainManager::unknownDeviceIdentifier << QStringLiteral("u3") << QStringLiteral("p3");
        // Quotes, a command substitution, backticks and a line end would break or run if the
        // values ever passed through a shell or an unescaped format. The accented letters also
        // show that the text encoding survives both ways.
        QTest::newRow("hostile text")
            << QStringLiteral("\"SN\" $(x)\n`y`") << QStringLiteral("user \"'\u00e9")
            << QStringLiteral("pa:ss \\ \u00fc $(y)"); // the rule refuses control characters
    }
    void eachOrbelKeepsItsOwnCredential() {
        REQUIRE_KEYRING();
        QFETCH(QString, identifier);
        QFETCH(QString, user);
        QFETCH(QString, password);
        KeychainManager keychain;
        // Saved first, so that a save that ignored the identifier would overwrite it and the later
        // check for user "o" would fail. From the second row on this save updates the item left by
        // the first.
        QVERIFY(awaitTask(keychain.saveCredential(QStringLiteral("SN-other"), QStringLiteral("o"),
                                                  QStringLiteral("po")))
                    .succeeded());
        QVERIFY(awaitTask(keychain.saveCredential(identifier, user, password)).succeeded());

        const Credential own = *awaitTask(keychain.retrieveCredential(identifier)).value;
        QCOMPARE(own.user, user);
        QCOMPARE(own.password, password);
        QCOMPARE(awaitTask(keychain.retrieveCredential(QStringLiteral("SN-other"))).value->user,
                 QStringLiteral("o"));
        std::optional<SecretServiceStore::Failure> failure;
        // One account under this service text means that the whole identifier, special characters
        // included, became part of the key.
        QCOMPARE(
            SecretServiceStore::accounts(QStringLiteral("Yorv Authorizer: ") + identifier, failure).size(),
            1);
    }

    void missingOrDeletedCredentialFails() {
        REQUIRE_KEYRING();
        KeychainManager keychain;
        // Deleting is idempotent: the wanted state already holds, so a credential that was never
        // saved gives no error.
        QVERIFY(!awaitTask(keychain.deleteCredential(QStringLiteral("SN-never"))).error); // nothing to delete
        QVERIFY(awaitTask(
                    keychain.saveCredential(QStringLiteral("SN-4"), QStringLiteral("u"), QStringLiteral("p")))
                    .succeeded());
        QVERIFY(!awaitTask(keychain.deleteCredential(QStringLiteral("SN-4"))).error);

        // Created only after the save and the deletions, so the captured lines come from the two
        // reads alone.
        StreamCapture out;
        // A credential that never existed and one that was deleted must look the same to the
        // caller: same error type, same message, same printed line.
        for (const QString& identifier : {QStringLiteral("SN-never"), QStringLiteral("SN-4")}) {
            const auto read = awaitTask(keychain.retrieveCredential(identifier));
            QVERIFY(read.errorAs<KeychainError>());
            QCOMPARE(read.errorAs<KeychainError>()->localizedErrorMessage(),
                     QStringLiteral("No local credentials found."));
        }
        QCOMPARE(out.lines(), (QStringList{QStringLiteral("Failed to retrieve password"),
                                           QStringLiteral("Failed to retrieve password")}));
    }

    // A secret is stored as its whole bytes and reads back exactly; an attribute value that a NUL
    // would cut (or that is not valid text) is refused, and nothing is stored.
    void valuesAreKeptWhole() {
        REQUIRE_KEYRING();
        const QString service = QStringLiteral("Yorv Authorizer: SN-whole");
        // The length is given because fromUtf16 would otherwise stop at the NUL and yield just
        // "pw". The 14 units are 2 for "pw", 1 for the NUL, 9 for "after-nul", 1 for the space and
        // 1 for the accented letter.
        const QString secret = QString::fromUtf16(u"pw\0after-nul \u00fc", 14);
        std::optional<SecretServiceStore::Failure> failure;
        QVERIFY(SecretServiceStore::store(service, QStringLiteral("user-li"), secret, failure));
        const std::optional<Credential> read = SecretServiceStore::lookup(service, failure);
        QVERIFY(read);
        QCOMPARE(read->password, secret);
        // Removes the item without naming an account. The service must be empty before the refusal
        // cases below, which check that no account is stored under it.
        QVERIFY(SecretServiceStore::remove(service, std::nullopt, failure));

        // The first account has 11 units: 7, the NUL and 3 more. Cut at the NUL it would become
        // "user-li", a different and valid account. The second is half of a surrogate pair, which
        // has no valid UTF-8 form.
        for (const QString& account : {QString::fromUtf16(u"user-li\0xyz", 11), QString(QChar(0xd800))}) {
            // Clears what an earlier call or round may have left, so the kind checked below comes
            // from this store call.
            failure.reset();
            QVERIFY(!SecretServiceStore::store(service, account, QStringLiteral("pw"), failure));
            QCOMPARE(failure->kind, SecretServiceStore::Failure::Kind::refused);
            QVERIFY(SecretServiceStore::accounts(service, failure).isEmpty());
        }
    }

    // A locked keyring keeps nothing and says so; once unlocked, the same save succeeds.
    void lockedKeyringNamesTheCause() {
        REQUIRE_KEYRING();
        KeychainManager keychain;
        QVERIFY(KeyringLock::lock());
        const auto save = awaitTask(
            keychain.saveCredential(QStringLiteral("SN-6"), QStringLiteral("u"), QStringLiteral("p")));
        // Unlocks before looking at the result of the save: a failed check returns from the test
        // at once and would leave the keyring locked for the tests that follow.
        QVERIFY(KeyringLock::unlock("keyring-of-the-tests"));
        QVERIFY(save.errorAs<KeychainError>());
        QCOMPARE(save.errorAs<KeychainError>()->kind(), KeychainError::Kind::keyringLocked);
        QVERIFY(save.errorAs<KeychainError>()->localizedErrorMessage().contains(u"keyring is locked"));
        // The refused save must not have been kept back and written on unlocking, so the read
        // still finds nothing.
        QVERIFY(awaitTask(keychain.retrieveCredential(QStringLiteral("SN-6"))).errorAs<KeychainError>());

        QVERIFY(awaitTask(
                    keychain.saveCredential(QStringLiteral("SN-6"), QStringLiteral("u"), QStringLiteral("p")))
                    .succeeded());
    }

    // A credential in a locked keyring is kept, not missing: the read names the lock, and once
    // unlocked the credential reads back.
    void lockedKeyringIsNotNothingKept() {
        REQUIRE_KEYRING();
        KeychainManager keychain;
        QVERIFY(awaitTask(
                    keychain.saveCredential(QStringLiteral("SN-7"), QStringLiteral("u"), QStringLiteral("p")))
                    .succeeded());
        // The lock comes after a successful save, so the item surely exists while the read is
        // refused.
        QVERIFY(KeyringLock::lock());
        const auto read = awaitTask(keychain.retrieveCredential(QStringLiteral("SN-7")));
        // Unlocked before the checks on the read, so that a failing check cannot leave the keyring
        // locked.
        QVERIFY(KeyringLock::unlock("keyring-of-the-tests"));
        QVERIFY(read.errorAs<KeychainError>());
        QCOMPARE(read.errorAs<KeychainError>()->kind(), KeychainError::Kind::keyringLocked);
        QVERIFY(read.errorAs<KeychainError>()->localizedErrorMessage().contains(u"could not be read"));
        // Nothing was saved again since the lock, so this value is the original item.
        QCOMPARE(awaitTask(keychain.retrieveCredential(QStringLiteral("SN-7"))).value->user,
                 QStringLiteral("u"));
    }

    void withoutSecretServiceNothingIsKeptAnywhere() {
        if (mode_ != QStringLiteral("none")) {
            QSKIP("runs on a bus without a Secret Service");
        }
        // A distinctive text, so that finding it in the output or in a file can only mean that
        // this password leaked.
        const QString secret = QStringLiteral("never-written-in-the-clear");
        KeychainManager keychain;
        StreamCapture out;
        const auto save =
            awaitTask(keychain.saveCredential(QStringLiteral("SN-5"), QStringLiteral("u"), secret));
        // The save must fail with the reason instead of falling back to some other place to keep
        // the password.
        QVERIFY(save.errorAs<KeychainError>());
        QCOMPARE(save.errorAs<KeychainError>()->kind(), KeychainError::Kind::noSecretService);
        const auto read = awaitTask(keychain.retrieveCredential(QStringLiteral("SN-5")));
        QVERIFY(read.errorAs<KeychainError>());
        QCOMPARE(read.errorAs<KeychainError>()->kind(),
                 KeychainError::Kind::noSecretService); // not "none kept"
        // A removal that no store confirmed is not reported as done.
        const auto removal = awaitTask(keychain.deleteCredential(QStringLiteral("SN-5")));
        QVERIFY(removal.errorAs<KeychainError>());
        QCOMPARE(removal.errorAs<KeychainError>()->kind(), KeychainError::Kind::notRemoved);

        QVERIFY(!out.text().contains(secret));
        QVERIFY(out.text().startsWith(QStringLiteral("Add Operation finished with status: ")));
        // Searches the whole home directory for a fallback copy. The Hidden flag matters, since
        // settings and caches usually lie in dot directories that the iterator would otherwise
        // pass over.
        QDirIterator files(QDir::homePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            // A file that cannot be opened fails the test, because its content could not be ruled
            // out.
            QVERIFY(file.open(QIODevice::ReadOnly));
            // Compares raw UTF-8 bytes, so the password is also found inside a binary file. On
            // failure the message names the file.
            QVERIFY2(!file.readAll().contains(secret.toUtf8()), qPrintable(file.fileName()));
        }
    }

private:
    // Set once in initTestCase and compared as text by the tests: "keyring" or "none".
    QString mode_;
};

ORBEL_TEST_MAIN(TestKeychainManager)
#include "tst_keychainmanager.moc"
