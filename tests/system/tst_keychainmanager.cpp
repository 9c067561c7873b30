#include "KeychainError.h"
#include "KeychainManager.h"
#include "SecretServiceStore.h"

#include "AwaitTask.h"
#include "StdoutCapture.h"
#include "TestEnvironment.h"

#include <QDirIterator>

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
    void initTestCase() {
        mode_ = qEnvironmentVariable("ORBEL_TEST_SECRET_SERVICE");
        if (mode_.isEmpty()) {
            QSKIP("needs a private session bus (run through CTest)");
        }
    }

    void savingTwiceKeepsOneItemWithTheSecondCredential() {
        REQUIRE_KEYRING();
        KeychainManager keychain;
        StdoutCapture out;
        QVERIFY(*awaitTask(keychain.saveCredential(QStringLiteral("SN-1"), QStringLiteral("user-a"),
                                                   QStringLiteral("pw-a")))
                     .value);
        QVERIFY(*awaitTask(keychain.saveCredential(QStringLiteral("SN-1"), QStringLiteral("user-b"),
                                                   QStringLiteral("pw-b")))
                     .value);
        const Credential credential = *awaitTask(keychain.retrieveCredential(QStringLiteral("SN-1"))).value;

        QCOMPARE(credential.user, QStringLiteral("user-b"));
        QCOMPARE(credential.password, QStringLiteral("pw-b"));
        std::optional<SecretServiceStore::Failure> failure;
        QCOMPARE(SecretServiceStore::accounts(QStringLiteral("Yorv Authorizer: SN-1"), failure),
                 QList<QString>{QStringLiteral("user-b")});
        QCOMPARE(out.lines(), (QStringList{QStringLiteral("Add Operation finished with status: 0"),
                                           QStringLiteral("Update Operation finished with status: 0"),
                                           QStringLiteral("Retrieve Operation finished with status: 0")}));
    }

    void eachOrbelKeepsItsOwnCredential_data() {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::newRow("serial") << QStringLiteral("SN-2") << QStringLiteral("u2") << QStringLiteral("p2");
        QTest::newRow("unknown device")
            << KeychainManager::unknownDeviceIdentifier << QStringLiteral("u3") << QStringLiteral("p3");
        QTest::newRow("hostile text")
            << QStringLiteral("\"SN\" $(x)\n`y`") << QStringLiteral("user \"'\u00e9")
            << QStringLiteral("pa:ss \\ \u00fc\n");
    }
    void eachOrbelKeepsItsOwnCredential() {
        REQUIRE_KEYRING();
        QFETCH(QString, identifier);
        QFETCH(QString, user);
        QFETCH(QString, password);
        KeychainManager keychain;
        QVERIFY(*awaitTask(keychain.saveCredential(QStringLiteral("SN-other"), QStringLiteral("o"),
                                                   QStringLiteral("po")))
                     .value);
        QVERIFY(*awaitTask(keychain.saveCredential(identifier, user, password)).value);

        const Credential own = *awaitTask(keychain.retrieveCredential(identifier)).value;
        QCOMPARE(own.user, user);
        QCOMPARE(own.password, password);
        QCOMPARE(awaitTask(keychain.retrieveCredential(QStringLiteral("SN-other"))).value->user,
                 QStringLiteral("o"));
        std::optional<SecretServiceStore::Failure> failure;
        QCOMPARE(
            SecretServiceStore::accounts(QStringLiteral("Yorv Authorizer: ") + identifier, failure).size(),
            1);
    }

    void missingOrDeletedCredentialFails() {
        REQUIRE_KEYRING();
        KeychainManager keychain;
        QVERIFY(!awaitTask(keychain.deleteCredential(QStringLiteral("SN-never"))).error); // nothing to delete
        QVERIFY(*awaitTask(keychain.saveCredential(QStringLiteral("SN-4"), QStringLiteral("u"),
                                                   QStringLiteral("p")))
                     .value);
        QVERIFY(!awaitTask(keychain.deleteCredential(QStringLiteral("SN-4"))).error);

        StdoutCapture out;
        for (const QString& identifier : {QStringLiteral("SN-never"), QStringLiteral("SN-4")}) {
            const auto read = awaitTask(keychain.retrieveCredential(identifier));
            QVERIFY(read.errorAs<KeychainError>());
            QCOMPARE(read.errorAs<KeychainError>()->localizedErrorMessage(),
                     QStringLiteral("No local credentials found."));
        }
        QCOMPARE(out.lines(), (QStringList{QStringLiteral("Failed to retrieve password"),
                                           QStringLiteral("Failed to retrieve password")}));
    }

    void withoutSecretServiceNothingIsKeptAnywhere() {
        if (mode_ != QStringLiteral("none")) {
            QSKIP("runs on a bus without a Secret Service");
        }
        const QString secret = QStringLiteral("never-written-in-the-clear");
        KeychainManager keychain;
        StdoutCapture out;
        QCOMPARE(
            *awaitTask(keychain.saveCredential(QStringLiteral("SN-5"), QStringLiteral("u"), secret)).value,
            false);
        QVERIFY(awaitTask(keychain.retrieveCredential(QStringLiteral("SN-5"))).errorAs<KeychainError>());

        QVERIFY(!out.text().contains(secret));
        QVERIFY(out.text().startsWith(QStringLiteral("Add Operation finished with status: ")));
        QDirIterator files(QDir::homePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(!file.readAll().contains(secret.toUtf8()), qPrintable(file.fileName()));
        }
    }

private:
    QString mode_;
};

ORBEL_TEST_MAIN(TestKeychainManager)
#include "tst_keychainmanager.moc"
