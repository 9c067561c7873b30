#include "DebugManager.h"
#include "PlatformHelpers.h"

#include "TestEnvironment.h"

#include <QDesktopServices>
#include <QGuiApplication>

class TestPlatformHelpers : public QObject {
    Q_OBJECT

    QList<QUrl> opened;

public slots:
    void handle(const QUrl& url) { opened.append(url); }

private slots:
    void initTestCase() {
        for (const char* scheme : {"http", "https", "file", "mailto"}) {
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "handle");
        }
    }
    void cleanupTestCase() {
        for (const char* scheme : {"http", "https", "file", "mailto"}) {
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        }
    }
    void init() { opened.clear(); }

    void refusesWhatIsNotAURL_data() {
        QTest::addColumn<QString>("address");
        QTest::newRow("empty") << QString();
        QTest::newRow("words") << QStringLiteral("not a url");
        QTest::newRow("relative") << QStringLiteral("captive/portal");
        QTest::newRow("bad host") << QStringLiteral("http://exa mple.com/");
    }
    void refusesWhatIsNotAURL() {
        QFETCH(QString, address);
        PlatformHelpers::openURL(address);
        QVERIFY(opened.isEmpty());
        QFile log(DebugManager::shared().file());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString tail = QString::fromUtf8(log.readAll()).right(200);
        // The entry's trailing blanks are trimmed, so the empty address leaves "Could not open URL:".
        const QString message = (QStringLiteral("Could not open URL: ") + address).trimmed();
        const QRegularExpression entry(
            QStringLiteral(" ERROR PlatformHelpers:\\d+\n%1\n$").arg(QRegularExpression::escape(message)));
        QVERIFY2(entry.match(tail).hasMatch(), qPrintable(tail));
    }

    void opensAWebAddress() {
        PlatformHelpers::openURL(QStringLiteral("http://127.0.0.1:8080/portal"));
        QCOMPARE(opened, QList<QUrl>{QUrl(QStringLiteral("http://127.0.0.1:8080/portal"))});
    }
};

ORBEL_TEST_MAIN_WITH(QGuiApplication, TestPlatformHelpers)
#include "tst_platformhelpers.moc"
