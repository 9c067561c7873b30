// A second launch of the executable hands over to the running app and ends at once; the running app
// hears of it, and the tray keeps one icon. Signed in, with a tray that shows the icon, a window of
// the running app comes forward: the menu's window, at the pointer, the active window of the window
// manager (openbox in a virtual X server), of the X window class the desktop entry names. Runs on a
// private session bus, where this test is the StatusNotifierWatcher (the tray) that counts the icons
// registered.

#include "AppProcess.h"
#include "DesktopWait.h"
#include "FakeStatusNotifierWatcher.h"
#include "OrbelPeer.h"
#include "TestEnvironment.h"
#include "WiredServices.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QtTest>

namespace {
// The longest the test waits for what it waits for (an app started, signed in, ended): on two
// loaded cores under the sanitizers an app's start alone has taken over 20 s.
constexpr int waitMs = 120000;
// The longest a second launch may take from its start to its end, handing over: well within a
// second on the optimised build (tst_secondlaunch_optimised), where the budget is judged; under the
// sanitizers on two loaded cores, where a launch's start alone has taken over 20 s, it catches only
// a launch that stays.
#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 secondLaunchBudgetMs = 60000;
#else
constexpr qint64 secondLaunchBudgetMs = 8000;
#endif

// What xdotool prints, trimmed; empty when it fails (no window found).
QString xdotool(const QStringList& arguments) {
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(10000) || tool.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

// What xprop says of a window's property, e.g. `WM_CLASS(STRING) = "YorvClient", "Yorv"`.
QString xprop(const QString& window, const QString& property) {
    QProcess tool;
    tool.start(QStringLiteral("xprop"), {QStringLiteral("-id"), window, property});
    return tool.waitForFinished(10000) ? QString::fromUtf8(tool.readAllStandardOutput()).trimmed()
                                       : QString();
}

// The value of `key` in the app's desktop entry (packaging/).
QString desktopEntryValue(const QString& key) {
    QFile entry(QStringLiteral(ORBEL_DESKTOP_ENTRY));
    if (!entry.open(QIODevice::ReadOnly)) {
        return {};
    }
    for (const QByteArray& line : entry.readAll().split('\n')) {
        if (line.startsWith(key.toUtf8() + '=')) {
            return QString::fromUtf8(line.mid(key.size() + 1)).trimmed();
        }
    }
    return {};
}

bool windowManagerRunning() {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
    return xprop.waitForFinished(10000) && xprop.readAllStandardOutput().contains("window id");
}
} // namespace

class TestSecondLaunch : public QObject {
    Q_OBJECT

    QObject root_;
    FakeStatusNotifierWatcher* icons_ = nullptr;

private slots:
    void initTestCase() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        icons_ = new FakeStatusNotifierWatcher(&root_, bus);
        QVERIFY(bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &root_));
        QVERIFY(bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));
    }

    void secondLaunchHandsOverAndEnds() {
        FakeStatusNotifierWatcher* icons = icons_;

        QProcess first;
        startApp(first);
        QVERIFY(first.waitForStarted());
        QByteArray firstOutput;
        QTRY_VERIFY2_WITH_TIMEOUT(icons->items().size() == 1,
                                  (firstOutput += first.readAll()).right(3000).constData(), waitMs);

        QProcess second;
        QElapsedTimer clock;
        clock.start();
        startApp(second);
        QVERIFY(second.waitForFinished(waitMs));
        const qint64 elapsed = clock.elapsed();
        const QByteArray secondOutput = second.readAll();
        qInfo("The second launch ended after %lld ms", static_cast<long long>(elapsed));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QVERIFY2(second.exitCode() == 0, secondOutput.right(3000).constData());
        QVERIFY(secondOutput.contains("YorvClient is already running"));
        QVERIFY2(elapsed < secondLaunchBudgetMs, secondOutput.right(3000).constData());

        QTRY_VERIFY2_WITH_TIMEOUT((firstOutput += first.readAll()).contains("Another launch of the app"),
                                  firstOutput.right(3000).constData(), waitMs);
        QCOMPARE(first.state(), QProcess::Running);
        QCOMPARE(icons->items().size(), 1);

        // Once the running app has gone, a launch is the app again.
        first.terminate();
        QVERIFY(first.waitForFinished(waitMs));
        QProcess third;
        startApp(third);
        QTRY_VERIFY_WITH_TIMEOUT(icons->items().size() == 2, waitMs);
        QCOMPARE(third.state(), QProcess::Running);
        third.terminate();
        QVERIFY(third.waitForFinished(waitMs));
        icons->registered.clear();
    }

    void signedInSecondLaunchBringsTheMenuWindowForward() {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            QSKIP("needs an X server (run through run-in-xvfb.sh)");
        }
        for (const char* tool : {"openbox", "xdotool", "xprop"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool))));
            }
        }
        OrbelPeer peer;
        ORBEL_START_PEER(peer);
        {
            WiredServices services;
            QVERIFY(peer.signUp(*services.deviceManager));
        }
        QProcess windowManager;
        windowManager.start(QStringLiteral("openbox"), {});
        QVERIFY(windowManager.waitForStarted());
        // The window manager is there once it has put its mark on the screen.
        QTRY_VERIFY_WITH_TIMEOUT(windowManagerRunning(), desktopWaitMs);

        QProcess first;
        startApp(first, QStringLiteral("xcb"));
        QByteArray firstOutput;
        QTRY_VERIFY2_WITH_TIMEOUT(
            (firstOutput += first.readAll()).contains("Device state: connectedAuthenticated") &&
                icons_->items().size() == 1,
            firstOutput.right(3000).constData(), waitMs);
        const QString pid = QString::number(first.processId());
        const QStringList appWindows{QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                     QStringLiteral("--pid"), pid};
        QVERIFY2(xdotool(appWindows).isEmpty(), "a tray shows the icon: no window until asked");

        xdotool({QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("200")});
        QProcess second;
        startApp(second, QStringLiteral("xcb"));
        QVERIFY(second.waitForFinished(waitMs));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QVERIFY2(second.exitCode() == 0, second.readAll().right(3000).constData());

        // The menu's window comes forward: shown, the active window, at the pointer.
        QString window;
        QTRY_VERIFY2_WITH_TIMEOUT(!(window = xdotool(appWindows)).isEmpty() &&
                                      xdotool({QStringLiteral("getactivewindow")}) == window,
                                  (firstOutput += first.readAll()).right(3000).constData(), waitMs);
        QCOMPARE(xdotool({QStringLiteral("getwindowname"), window}), QStringLiteral("Yorv"));
        const QStringList geometry =
            xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window}).split(u'\n');
        const auto value = [&geometry](const QString& key) {
            for (const QString& line : geometry) {
                if (line.startsWith(key + u'=')) {
                    return line.section(u'=', 1).toInt();
                }
            }
            return -1;
        };
        // The window's top left is at the pointer, within its frame's border and title bar.
        QVERIFY2(value(QStringLiteral("X")) >= 300 && value(QStringLiteral("X")) < 300 + 20 &&
                     value(QStringLiteral("Y")) >= 200 && value(QStringLiteral("Y")) < 200 + 60,
                 qPrintable(geometry.join(u' ')));
        QTRY_VERIFY_WITH_TIMEOUT(
            (firstOutput += first.readAll())
                .contains("Another launch of the app: the menu's window at the pointer comes forward"),
            desktopWaitMs);
        // Its X window class (by which task bars group the app's windows and find its desktop entry,
        // and which Xfce's shows) is the desktop entry's: its StartupWMClass, which is its name; the
        // instance is the program's.
        const QString name = desktopEntryValue(QStringLiteral("Name"));
        QCOMPARE(xprop(window, QStringLiteral("WM_CLASS")),
                 QStringLiteral("WM_CLASS(STRING) = \"YorvClient\", \"%1\"").arg(name));
        QCOMPARE(desktopEntryValue(QStringLiteral("StartupWMClass")), name);

        first.terminate();
        QVERIFY(first.waitForFinished(waitMs));
        QCOMPARE(first.exitCode(), 0);
        windowManager.terminate();
        windowManager.waitForFinished(5000);
    }
};

ORBEL_TEST_MAIN_WITH(QGuiApplication, TestSecondLaunch)
#include "tst_secondlaunch.moc"
