// The first-run flow end to end: the app's delegate and window manager on the wired services
// against the simulated Orbel (credentials in a real Secret Service, the network services from a
// NetworkManager mock), the onboarding window driven by mouse and keyboard under Xvfb.
#include "AwaitTask.h"
#include "DesktopWait.h"
#include "OrbelPeer.h"

#include "APIClient.h"
#include "AppDelegate.h"
#include "DeviceManager.h"
#include "KeychainManager.h"
#include "NetworkManager.h"
#include "NetworkManagerStub.h"
#include "NetworkingError.h"
#include "OnboardingViewModel.h"
#include "SocketIoClient.h" // complete for the socket manager's QPointer
#include "SocketManager.h"
#include "SystemNetworkingManager.h"
#include "UserSettingsManager.h"
#include "WindowManager.h"
#include "WiredServices.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(YorvPlugin)

namespace {

AppDelegate::Services wiredServices() {
    AppDelegate::Services services;
    services.socketManager = std::make_shared<SocketManager>();
    services.apiClient = std::make_shared<APIClient>();
    services.keychainManager = std::make_shared<KeychainManager>();
    services.systemNetworkingManager = std::make_unique<SystemNetworkingManager>(services.apiClient.get());
    DeviceManagerTimings timings;
    timings.accountSettleDelay = std::chrono::milliseconds(10);
    timings.configurationRetryInterval = std::chrono::milliseconds(50);
    timings.gatewayChangeDelay = std::chrono::milliseconds(10);
    services.deviceManager =
        std::make_unique<DeviceManager>(services.apiClient, services.socketManager, services.keychainManager,
                                        services.systemNetworkingManager.get(), nullptr, timings);
    services.networkManager = std::make_unique<NetworkManager>(services.apiClient, services.socketManager);
    return services;
}

ShellEnvironment quietEnvironment(QStringList* opened) {
    ShellEnvironment environment = ShellEnvironment::system();
    environment.openURL = [opened](const QString& url) { opened->append(url); };
    environment.startProgram = [](const QString&, const QStringList&) { return false; };
    environment.quit = [] {};
    // No menu window or notification for the missing tray of the virtual screen.
    environment.menuWindowWithoutTray = false;
    environment.notify = {};
    return environment;
}

} // namespace

class TestOnboardingPeer : public QObject {
    Q_OBJECT

    OrbelPeer peer_;
    SimulatedOrbel& orbel_ = peer_.orbel;
    QStringList opened_;

    static QQuickWindow* onboardingWindow(WindowManager& windows) {
        return qobject_cast<QQuickWindow*>(windows.window(WindowKind::onboarding));
    }
    static QQuickItem* item(QQuickWindow* window, const char* name) {
        return window->findChild<QQuickItem*>(QString::fromLatin1(name));
    }
    static QObject* model(QQuickWindow* window) {
        QQuickItem* root = item(window, "onboardingView");
        return root ? root->property("model").value<QObject*>() : nullptr;
    }
    // Waits until the page is on screen and settled, then clicks the named item's centre.
    static bool click(QQuickWindow* window, const char* name) {
        QQuickItem* target = nullptr;
        if (!QTest::qWaitFor(
                [&] {
                    target = item(window, name);
                    return target && target->isVisible() && target->isEnabled() &&
                           target->mapToScene(QPointF(0, 0)).x() >= 0 &&
                           target->mapToScene(QPointF(0, 0)).x() < window->width() / 2;
                },
                10000)) {
            return false;
        }
        QTest::qWait(600); // the slide ends
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
        return true;
    }
    static void type(QQuickWindow* window, const QString& text) {
        for (const QChar c : text) {
            QTest::keyClick(window, c.toLatin1());
        }
    }
    static int page(QQuickWindow* window) { return model(window)->property("currentPage").toInt(); }

private slots:
    void initTestCase() {
        QVERIFY2(qEnvironmentVariable("ORBEL_TEST_SECRET_SERVICE") == "keyring",
                 "runs inside with-keyring.sh, which provides the Secret Service");
        ORBEL_START_PEER(peer_);
    }

    void firstRunSignsInAndSignOutStartsAFreshFlow() {
        std::unique_ptr<WindowManager> windowManager = AppDelegate::makeWindowManager();
        WindowManager& windows = *windowManager;
        AppDelegate delegate(wiredServices(), std::move(windowManager), quietEnvironment(&opened_));

        // Not signed in: the onboarding window opens on the introduction.
        QTRY_VERIFY_WITH_TIMEOUT(windows.isShown(WindowKind::onboarding), 20000);
        QQuickWindow* window = onboardingWindow(windows);
        QVERIFY(QTest::qWaitForWindowExposed(window, desktopWaitMs));
        QCOMPARE(window->title(), QStringLiteral("Yorv Setup"));
        QCOMPARE(window->size(), QSize(500, 700));
        QCOMPARE(window->minimumSize(), window->maximumSize());
        QVERIFY(model(window));
        QCOMPARE(page(window), 0);

        QVERIFY(click(window, "getStartedButton"));
        QTRY_COMPARE_WITH_TIMEOUT(page(window), 1, desktopWaitMs);
        // The Orbel answers the network list's scan before sign-in: the page lists its networks.
        QTRY_VERIFY_WITH_TIMEOUT(delegate.networkManager().availableNetworks().size() >= 2, 10000);
        // Before sign-in the network list learns the uplink from the Orbel; then Continue shows.
        QVERIFY(click(window, "continueButton"));
        QTRY_COMPARE_WITH_TIMEOUT(page(window), 2, desktopWaitMs);

        QTest::qWait(600);
        type(window, QStringLiteral("ada@example.org"));
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(page(window), 3, 10000);

        // A wrong code shows the Orbel's error and keeps the page.
        QTest::qWait(600);
        type(window, QStringLiteral("000000"));
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(model(window)->property("hasVerifyCodeError").toBool(), 10000);
        QCOMPARE(page(window), 3);
        QVERIFY(!model(window)->property("verifyCodeErrorMessage").toString().isEmpty());
        QCOMPARE(delegate.deviceManager().deviceState(), DeviceState(DeviceState::connectedNotAuthenticated));

        const QString code = orbel_.lastCode().value("code").toString();
        QCOMPARE(code.size(), 6);
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        type(window, code);
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(delegate.deviceManager().deviceState(),
                                  DeviceState(DeviceState::connectedAuthenticated), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(page(window), 4, desktopWaitMs);

        // Done closes the window and discards it with its view model.
        const QPointer<QQuickWindow> finished(window);
        QVERIFY(click(window, "doneButton"));
        QTRY_VERIFY_WITH_TIMEOUT(!finished, desktopWaitMs);
        QVERIFY(!windows.isShown(WindowKind::onboarding));

        // Signing out opens a new flow on the introduction, with nothing kept.
        QVERIFY(awaitTask(delegate.deviceManager().signOut()).succeeded());
        QTRY_VERIFY_WITH_TIMEOUT(windows.isShown(WindowKind::onboarding), 20000);
        QQuickWindow* fresh = onboardingWindow(windows);
        QCOMPARE(page(fresh), 0);
        QVERIFY(model(fresh)->property("email").toString().isEmpty());
        QVERIFY(model(fresh)->property("code").toString().isEmpty());
    }

    // The Orbel answers each request of the sign-in late, within its time-out, and the chain
    // outlasts the flow's deadline: the page shows the time-out, and the sign-in it gave up leaves
    // no session and no state change behind; the device user it was issued serves the next try.
    void verificationPastItsDeadlineSignsNothingIn() {
        WiredServices services;
        DeviceManager& device = *services.deviceManager;
        QTRY_COMPARE_WITH_TIMEOUT(device.deviceState(), DeviceState(DeviceState::connectedNotAuthenticated),
                                  20000);
        // The event channel's connection initialises once more: let it settle first.
        QTRY_VERIFY_WITH_TIMEOUT(services.socketManager->socketConnected(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(device.deviceState(), DeviceState(DeviceState::connectedNotAuthenticated),
                                  20000);
        const int usersBefore = int(orbel_.state().value("users").toArray().size());

        NetworkManagerStub network;
        OnboardingTimings timings;
        timings.verifyCodeTimeout = std::chrono::milliseconds(1000);
        OnboardingViewModel model(
            device, network, [] {}, timings);
        model.setEmail(OrbelPeer::email);
        model.sendCode();
        QTRY_VERIFY_WITH_TIMEOUT(!model.tokenId().isEmpty(), 10000);
        model.setCode(orbel_.lastCode().value("code").toString());

        constexpr int delayMs = 400; // each request, well within its 30 s time-out
        orbel_.next({{"delayMs", delayMs}, {"times", 3}});
        model.verifyCode();
        QTRY_VERIFY_WITH_TIMEOUT(model.hasVerifyCodeError(), 10000);
        QCOMPARE(model.verifyCodeErrorMessage(), QStringLiteral("The request timed out."));
        // Past the moment the delayed chain would have signed in.
        QTest::qWait(3 * delayMs + 500);
        QCOMPARE(device.deviceState(), DeviceState(DeviceState::connectedNotAuthenticated));
        QVERIFY(!services.states.contains(u"connectedAuthenticated"_qs));
        const QJsonArray users = orbel_.state().value("users").toArray();
        QCOMPARE(users.size(), usersBefore + 1);
        const auto kept =
            awaitTask(services.keychainManager->retrieveCredential(device.credentialIdentifier()));
        if (kept.succeeded()) {
            QCOMPARE(kept.value->user, users.last().toObject().value("id").toString());
        }

        // Verify again: signed in with the device user issued before.
        const auto again =
            awaitTask(device.createAccount(model.tokenId(), model.code(), OrbelPeer::nickname,
                                           OrbelPeer::computerName, QStringLiteral("Debian 12")));
        QVERIFY(again.succeeded());
        QCOMPARE(device.deviceState(), DeviceState(DeviceState::connectedAuthenticated));
        QCOMPARE(orbel_.state().value("users").toArray().size(), usersBefore + 1);
        QVERIFY(awaitTask(device.signOut()).succeeded());
    }
};

QTEST_MAIN(TestOnboardingPeer)
#include "tst_onboardingpeer.moc"
