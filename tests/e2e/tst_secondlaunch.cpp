// A second launch of the executable hands over to the running app and ends at once; the running app
// hears of it, and the tray keeps one icon. Runs on a private session bus, where this test is the
// StatusNotifierWatcher that counts the icons registered.

#include "AppProcess.h"
#include "FakeStatusNotifierWatcher.h"
#include "TestEnvironment.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QtTest>

class TestSecondLaunch : public QObject {
    Q_OBJECT

private slots:
    void secondLaunchHandsOverAndEnds() {
        QObject root;
        QDBusConnection bus = QDBusConnection::sessionBus();
        auto* icons = new FakeStatusNotifierWatcher(&root, bus);
        QVERIFY(bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &root));
        QVERIFY(bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));

        QProcess first;
        startApp(first);
        QVERIFY(first.waitForStarted());
        QByteArray firstOutput;
        QTRY_VERIFY2_WITH_TIMEOUT(icons->items().size() == 1, (firstOutput += first.readAll()).right(3000).constData(),
                                  20000);

        QProcess second;
        QElapsedTimer clock;
        clock.start();
        startApp(second);
        QVERIFY(second.waitForFinished(20000));
        const qint64 elapsed = clock.elapsed();
        const QByteArray secondOutput = second.readAll();
        qInfo("The second launch ended after %lld ms", static_cast<long long>(elapsed));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QVERIFY2(second.exitCode() == 0, secondOutput.right(3000).constData());
        QVERIFY(secondOutput.contains("YorvClient is already running"));
        // Generous for a sanitizer build on a loaded machine; an optimised build ends well within a second.
        QVERIFY2(elapsed < 8000, secondOutput.right(3000).constData());

        QTRY_VERIFY2_WITH_TIMEOUT((firstOutput += first.readAll()).contains("Another launch of the app"),
                                  firstOutput.right(3000).constData(), 10000);
        QCOMPARE(first.state(), QProcess::Running);
        QCOMPARE(icons->items().size(), 1);

        // Once the running app has gone, a launch is the app again.
        first.terminate();
        QVERIFY(first.waitForFinished(10000));
        QProcess third;
        startApp(third);
        QTRY_VERIFY_WITH_TIMEOUT(icons->items().size() == 2, 20000);
        QCOMPARE(third.state(), QProcess::Running);
        third.terminate();
        QVERIFY(third.waitForFinished(10000));
    }
};

ORBEL_TEST_MAIN(TestSecondLaunch)
#include "tst_secondlaunch.moc"
