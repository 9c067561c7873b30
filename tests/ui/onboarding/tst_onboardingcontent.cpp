// The first run's window content where its view cannot be built: this program leaves the Yorv
// module's plugin out, so the view's import of the module fails, as where the module is missing.
#include "DebugManager.h"
#include "OnboardingContent.h"
#include "OnboardingFakes.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QtTest>

class TestOnboardingContent : public QObject {
    Q_OBJECT

private slots:
    // None is made, nothing is left with the window, and the log says why.
    void aViewThatCannotBeBuiltIsLogged() {
        OnboardingDeviceFake device;
        OnboardingNetworkFake network;
        QObject window;
        const qint64 logStart = QFileInfo(DebugManager::shared().file()).size();
        QVERIFY(!OnboardingContent::create(device, network, {}, {}, &window));
        QVERIFY(window.children().isEmpty());
        DebugManager::shared().waitUntilWritten();
        QFile log(DebugManager::shared().file());
        QVERIFY(log.open(QIODevice::ReadOnly));
        log.seek(logStart);
        const QString logged = QString::fromUtf8(log.readAll());
        QVERIFY2(logged.contains(QStringLiteral("Onboarding view failed: ")) &&
                     logged.contains(QStringLiteral("Yorv")),
                 qPrintable(logged));
    }
};

ORBEL_TEST_MAIN_WITH(QGuiApplication, TestOnboardingContent)
#include "tst_onboardingcontent.moc"
