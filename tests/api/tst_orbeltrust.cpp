#include "OrbelTrust.h"
#include "TestEnvironment.h"
#include "UserSettingsManager.h"

#include <QSslCertificate>

class TestOrbelTrust : public QObject {
    Q_OBJECT

private slots:
    void decide_data() {
        QTest::addColumn<QString>("fingerprint");
        QTest::addColumn<QStringList>("pinned");
        QTest::addColumn<int>("expected");
        const auto trusted = int(OrbelTrust::Decision::trusted);
        const auto firstUse = int(OrbelTrust::Decision::trustOnFirstUse);
        const auto refused = int(OrbelTrust::Decision::refused);
        QTest::newRow("nothing pinned") << "ab01" << QStringList{} << firstUse;
        QTest::newRow("only empty pins") << "ab01" << QStringList{"", " "} << firstUse;
        QTest::newRow("pinned") << "ab01" << QStringList{"ff00", "ab01"} << trusted;
        QTest::newRow("case and separators") << "ab01" << QStringList{"AB:01"} << trusted;
        QTest::newRow("other pinned") << "ab01" << QStringList{"ab02"} << refused;
        QTest::newRow("prefix is not a match") << "ab01" << QStringList{"ab0"} << refused;
        QTest::newRow("no certificate, nothing pinned") << "" << QStringList{} << refused;
        QTest::newRow("no certificate, pinned") << "" << QStringList{"ab01"} << refused;
    }
    void decide() {
        QFETCH(QString, fingerprint);
        QFETCH(QStringList, pinned);
        QFETCH(int, expected);
        QCOMPARE(int(OrbelTrust::decide(fingerprint, pinned)), expected);
    }

    void evaluatePinsOnFirstUseOnly() {
        auto& settings = UserSettingsManager::shared();
        settings.setOrbelCertificateFingerprints({});
        const QSslCertificate first = certificate();
        const QString fingerprint = OrbelTrust::fingerprint(first);
        QCOMPARE(fingerprint.size(), 64);
        QVERIFY(OrbelTrust::evaluate(first));
        QCOMPARE(settings.orbelCertificateFingerprints(), QStringList{fingerprint});
        QVERIFY(OrbelTrust::evaluate(first));
        QVERIFY(!OrbelTrust::evaluate(QSslCertificate()));
        settings.setOrbelCertificateFingerprints({QString(64, u'0')});
        QVERIFY(!OrbelTrust::evaluate(first));
        QCOMPARE(settings.orbelCertificateFingerprints(), QStringList{QString(64, u'0')});
    }

private:
    // A fixed self-signed certificate (EC P-256, CN=orbel.test).
    static QSslCertificate certificate() {
        const QByteArray pem = "-----BEGIN CERTIFICATE-----\n"
                               "MIIBgjCCASegAwIBAgIUIKESUfuj77HHJwRbwYDzscZy7kYwCgYIKoZIzj0EAwIw\n"
                               "FTETMBEGA1UEAwwKb3JiZWwudGVzdDAgFw0yNjEyMTQwNjU3MDVaGA8yMTI2MTEy\n"
                               "MDA2NTcwNVowFTETMBEGA1UEAwwKb3JiZWwudGVzdDBZMBMGByqGSM49AgEGCCqG\n"
                               "SM49AwEHA0IABCIs70JO4vtGW+kBLroFu6fodf1hHBRlGhl1b/Adr+Pb7pTr6YY9\n"
                               "Tm3z71dhxx4kCETXf9jxoTAeMoKIrvJNSc2jUzBRMB0GA1UdDgQWBBRe/3jw6X4o\n"
                               "//gTVf82HyKgc0vzkzAfBgNVHSMEGDAWgBRe/3jw6X4o//gTVf82HyKgc0vzkzAP\n"
                               "BgNVHRMBAf8EBTADAQH/MAoGCCqGSM49BAMCA0kAMEYCIQD6n+mjVjV3AseA7GZI\n"
                               "0bzpZsi1O4h7IwjoJ0OMp0XCvgIhAM+6RUSl3Pfna8E2BelNqk+I/lmG6Z66ecd3\n"
                               "ra1djHBc\n"
                               "-----END CERTIFICATE-----\n";
        const auto certificates = QSslCertificate::fromData(pem, QSsl::Pem);
        return certificates.isEmpty() ? QSslCertificate() : certificates.first();
    }
};

ORBEL_TEST_MAIN(TestOrbelTrust)
#include "tst_orbeltrust.moc"
