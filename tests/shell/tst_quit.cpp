// "Quit Yorv", confirmed, ends the process with status 0 through the app's real quit: from the
// menu's own window (no tray shows the icon; the window refuses an ordinary close) and with a join
// running in the Wi-Fi password dialog (which refuses a close while joining), whose outcome then
// goes nowhere; in both, Qt's own quit closes every window (none is left open, no refusal logged).
// A window that refuses every close does not keep the app running: the quit ends it all the same
// and logs the refusal. Each case runs this executable again as a child that shows the real
// windows and alert, clicks as a user would, and must end by itself.
#include "JoinDialogFakes.h"
#include "ShellFixtures.h"

#include "ConnectWifiViewController.h"
#include "MenuController.h"
#include "MenuRowWidget.h"
#include "MenuWindow.h"
#include "SecureTextField.h"
#include "TestEnvironment.h"
#include "TrayFallback.h"
#include "TrayHostWatcher.h"
#include "WindowManager.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include <cstdio>

namespace {
const QString probeFlag = QStringLiteral("--quit-probe");

// Exit statuses of the child other than the app's own.
enum ProbeFailure {
    notShown = 10,
    joinNotRunning = 11,
    noQuitRow = 12,
    noAlert = 13,
    lateOutcomeShown = 14,
    windowLeftOpen = 15
};

enum class Scene { menuWindow, joinRunning, refusingWindow };

// A window that never accepts a close, as another part of the app could be.
class RefusingWindow : public QWidget {
protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

QPushButton* button(QMessageBox* box, const QString& text) {
    for (QAbstractButton* candidate : box->buttons()) {
        if (candidate->text() == text) {
            return qobject_cast<QPushButton*>(candidate);
        }
    }
    return nullptr;
}

// The child: the shell as the app wires it, over fakes of the managers, with the real quit.
int runProbe(Scene scene) {
    const bool joinRunning = scene == Scene::joinRunning;
    QApplication::setQuitOnLastWindowClosed(false); // as the app: it lives in the tray
    FakeDeviceManager device;
    device.state = DeviceState::connectedAuthenticated;
    device.config = ShellFixtures::configuration();
    JoinNetworkManager network;
    // The join waits until the test opens the gate, then fails.
    network.gate = std::make_shared<CallGate>();
    network.failure = std::make_exception_ptr(std::runtime_error("late join failure"));
    WindowManager windows;
    windows.registerContent(
        WindowKind::connectWifi, [&windows, &network](const WindowRequest& request, QObject*) {
            auto* dialog = new ConnectWifiViewController(windows, std::make_shared<FakeSavedPasswords>());
            dialog->setNetwork(*request.network, &network);
            return dialog;
        });

    ShellEnvironment environment = ShellFixtures::exportedMenuEnvironment();
    environment.quit = ShellEnvironment::system().quit;
    MenuController controller(device, network, nullptr, windows, environment);
    TrayFallback fallback(controller, std::make_unique<TrayHostWatcher>([] { return false; }), {},
                          std::chrono::milliseconds(0));

    RefusingWindow refusing;
    if (scene == Scene::refusingWindow) {
        refusing.show();
    }

    int failure = 0;
    QTimer::singleShot(0, [&] {
        const auto fail = [&failure](ProbeFailure why) {
            failure = why;
            QCoreApplication::exit(why);
        };
        if (!QTest::qWaitFor([&] { return fallback.windowShown(); }, 10000)) {
            return fail(notShown);
        }
        if (joinRunning) {
            windows.showConnectWifiWindow(ShellFixtures::network(QStringLiteral("Cafe"), 70), network);
            ConnectWifiViewController* dialog = nullptr;
            if (!QTest::qWaitFor([&] {
                    dialog =
                        qobject_cast<ConnectWifiViewController*>(windows.window(WindowKind::connectWifi));
                    return dialog && dialog->isVisible();
                })) {
                return fail(notShown);
            }
            dialog->passwordField()->setText(QStringLiteral("secret-1"));
            QTest::mouseClick(dialog->connectButton(), Qt::LeftButton);
            if (!dialog->isJoining()) {
                return fail(joinNotRunning);
            }
        }
        MenuRowWidget* quitRow = nullptr;
        for (MenuRowWidget* row : fallback.window()->findChildren<MenuRowWidget*>()) {
            if (row->isVisible() && row->titleText().startsWith(QStringLiteral("Quit"))) {
                quitRow = row;
            }
        }
        if (!quitRow) {
            return fail(noQuitRow);
        }
        QTest::mouseClick(quitRow, Qt::LeftButton);
        QMessageBox* alert = nullptr;
        const bool alertShown = QTest::qWaitFor([&] {
            alert = windows.openAlert(QStringLiteral("Quit Yorv"));
            return alert && alert->isVisible();
        });
        QPushButton* confirm = alertShown ? button(alert, QStringLiteral("Quit")) : nullptr;
        if (!confirm) {
            return fail(noAlert);
        }
        QTest::mouseClick(confirm, Qt::LeftButton);
    });
    const int status = QApplication::exec();
    if (failure || status != 0) {
        return status;
    }
    // Qt's quit closed every window: the menu's window is not left minimised. (Where a window
    // refuses, Qt's quit stops there and the app ends without closing the rest.)
    if (scene != Scene::refusingWindow) {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible()) {
                return windowLeftOpen;
            }
        }
    }
    if (!joinRunning) {
        return 0;
    }
    // The abandoned join fails after the quit: its failure must not come up as an alert.
    network.gate->open();
    for (int turn = 0; turn < 5; ++turn) {
        QCoreApplication::processEvents();
    }
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMessageBox*>(window) && window->isVisible()) {
            return lateOutcomeShown;
        }
    }
    return 0;
}
} // namespace

class TestQuit : public QObject {
    Q_OBJECT

private slots:
    void confirmedQuitEndsTheProcess_data() {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<bool>("refusalLogged");
        QTest::newRow("from the menu's window") << QStringLiteral("window") << false;
        QTest::newRow("with a join running") << QStringLiteral("joining") << false;
        QTest::newRow("with a window refusing every close") << QStringLiteral("refusing") << true;
    }

    void confirmedQuitEndsTheProcess() {
        QFETCH(QString, scene);
        QFETCH(bool, refusalLogged);
        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {probeFlag, scene});
        QVERIFY(child.waitForStarted());
        // Generous for a loaded machine under the sanitizers; a refused quit never ends.
        const bool ended = child.waitForFinished(30000);
        if (!ended) {
            child.kill();
            child.waitForFinished();
        }
        const QByteArray output = child.readAll();
        std::fputs(output.constData(), stderr);
        QVERIFY2(ended, "the app kept running after the quit was confirmed");
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(output.contains("A window refused to close at quit"), refusalLogged);
    }
};

int main(int argc, char* argv[]) {
    TestEnvironment environment;
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 3 && arguments.at(1) == probeFlag) {
        const QString scene = arguments.at(2);
        return runProbe(scene == QLatin1String("joining")    ? Scene::joinRunning
                        : scene == QLatin1String("refusing") ? Scene::refusingWindow
                                                             : Scene::menuWindow);
    }
    TestQuit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_quit.moc"
