// An alert stays in front of the app's own windows only: under a real X window manager (openbox),
// another application's window raised and activated goes above it. Run in a private X server
// (run-in-xvfb.sh); skipped where openbox, xprop, xdotool or xmessage is missing.

#include "DesktopWait.h"
#include "ShellFakes.h"
#include "WindowManager.h"

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace {
QString output(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromLatin1(process.readAllStandardOutput());
}

// The managed windows, bottom first, as the window manager stacks them.
QList<WId> stacking() {
    const QString line = output(QStringLiteral("xprop"),
                                {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    QList<WId> windows;
    const qsizetype hash = line.indexOf(QLatin1Char('#'));
    if (hash < 0) {
        return windows;
    }
    for (const QString& id : line.mid(hash + 1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const WId window = id.trimmed().toULongLong(&ok, 16);
        if (ok) {
            windows << window;
        }
    }
    return windows;
}

QMessageBox* openAlert() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
            return box;
        }
    }
    return nullptr;
}
} // namespace

class TestAlertStacking : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        for (const char* tool : {"openbox", "xprop", "xdotool", "xmessage"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
                QSKIP(qPrintable(QStringLiteral("%1 is missing").arg(QString::fromLatin1(tool))));
            }
        }
        windowManager_.start(QStringLiteral("openbox"), {});
        QVERIFY(windowManager_.waitForStarted());
        // The window manager is up once it announces what it supports.
        QTRY_VERIFY_WITH_TIMEOUT(output(QStringLiteral("xprop"),
                                        {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                                     .contains(QLatin1String("window id")),
                                 20000);
    }

    void cleanupTestCase() {
        for (QProcess* process : {&other_, &windowManager_}) {
            if (process->state() != QProcess::NotRunning) {
                process->terminate();
                process->waitForFinished(5000);
            }
        }
    }

    void anotherApplicationGoesAboveAnAlert() {
        WindowManager windows;
        FakeNetworkManager network;
        FakeDeviceManager device;
        windows.showOnboardingWindow(network, device);
        QTRY_VERIFY_WITH_TIMEOUT(windows.isShown(WindowKind::onboarding), desktopWaitMs);
        auto ask = [&]() -> QCoro::Task<> {
            co_await windows.confirm(QStringLiteral("Quit Yorv"), QStringLiteral("Sure?"),
                                     QStringLiteral("Quit"), AlertStyle::informational);
        };
        ask();
        QTRY_VERIFY_WITH_TIMEOUT(openAlert(), desktopWaitMs);
        const WId alert = openAlert()->winId();
        QTRY_VERIFY_WITH_TIMEOUT(stacking().contains(alert), 20000);

        other_.start(QStringLiteral("xmessage"), {QStringLiteral("-name"), QStringLiteral("orbel-other"),
                                                  QStringLiteral("another application")});
        QVERIFY(other_.waitForStarted());
        WId otherWindow = 0;
        QTRY_VERIFY_WITH_TIMEOUT(
            (otherWindow =
                 output(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--classname"),
                                                    QStringLiteral("orbel-other")})
                     .section(QLatin1Char('\n'), 0, 0)
                     .toULongLong()) != 0 &&
                stacking().contains(otherWindow),
            20000);
        output(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QString::number(otherWindow)});
        output(QStringLiteral("xdotool"), {QStringLiteral("windowraise"), QString::number(otherWindow)});

        QTRY_VERIFY_WITH_TIMEOUT(stacking().indexOf(otherWindow) > stacking().indexOf(alert), 5000);
        QVERIFY(stacking().contains(alert)); // still up, only behind

        QTest::keyClick(openAlert(), Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!openAlert(), desktopWaitMs);
    }

private:
    QProcess windowManager_;
    QProcess other_;
};

QTEST_MAIN(TestAlertStacking)
#include "tst_alertstacking.moc"
