/*
 * Stands in for the managers behind the shell by keeping their state in public fields, which the
 * getters return as they are. A call to an operation is first written to a list of strings, then
 * most of the asynchronous ones suspend in laterTurn() before they return or throw. State changes
 * made through moveTo() are stored first and then published to the listeners. Scripted results are
 * picked up before the suspension, so a test has to set them before it makes the call, and it
 * needs a running event loop to see the call finish.
 */
#pragma once

// Doubles for the shell's tests: device and network managers whose state the test sets and whose
// operations are recorded (each completes on a later turn of the event loop, or throws what the
// test scripted), and a window manager that records requests and answers alerts from a script.

#include "DeviceManagerStub.h"
#include "IWindowManager.h"
#include "NetworkManagerStub.h"
#include "NetworkingError.h"

#include <QCoroTimer>
#include <QStringList>
#include <QTimer>

#include <exception>
#include <functional>

namespace ShellFakes {
// Lets a fake's operation finish on a later turn of the event loop, as a real reply does.
inline QCoro::Task<> laterTurn() {
    QTimer timer;
    timer.setSingleShot(true);
    // A zero timeout fires only once control is back in the event loop, so the awaiting code never
    // resumes inside the call that started it. If no loop runs, it does not resume at all.
    timer.start(0);
    co_await timer;
}
} // namespace ShellFakes

class FakeDeviceManager : public DeviceManagerStub {
public:
    DeviceState state = DeviceState::disconnected;
    std::optional<OrbelConfiguration> config;
    SoftwareUpdateState update = SoftwareUpdateState::none;
    std::exception_ptr currentUserFailure; // fetchCurrentUser throws it when set
    std::exception_ptr signOutFailure;
    QStringList calls;

    // Assigns and publishes, like the real manager.
    void moveTo(const DeviceState& next) {
        // The old state is copied before it is overwritten because the update carries both. The
        // new one is stored before publishing, so a listener that asks deviceState() gets the same
        // value as the update.
        const DeviceState old = state;
        state = next;
        listeners_.publish(DeviceUpdate::deviceState(next, old));
    }
    // Sends the update alone and leaves the fields as they are; a test whose listeners read the
    // getters sets the matching field first.
    void publish(const DeviceUpdate& update) { listeners_.publish(update); }

    DeviceState deviceState() const override { return state; }
    void setDeviceState(const DeviceState& next) override {
        calls << QStringLiteral("setDeviceState");
        moveTo(next);
    }
    std::optional<OrbelConfiguration> configuration() const override { return config; }
    SoftwareUpdateState softwareUpdateState() const override { return update; }
    // Publishes even when the value is unchanged, so setting the same state twice gives two
    // updates.
    void setSoftwareUpdateState(SoftwareUpdateState next) override {
        calls << QStringLiteral("setSoftwareUpdateState");
        update = next;
        listeners_.publish(DeviceUpdate::softwareUpdate(next));
    }
    void rediscoverDevice() override { calls << QStringLiteral("rediscoverDevice"); }
    // Accepts whatever fingerprint it is given and changes no state; the recorded call is the only
    // trace.
    bool trustPresentedCertificate(QString fingerprint) override {
        calls << QStringLiteral("trustPresentedCertificate ") + fingerprint;
        return true;
    }

    QCoro::Task<std::optional<User>> fetchCurrentUser() override {
        calls << QStringLiteral("fetchCurrentUser");
        // Copied before suspending, so the rest of the coroutine no longer touches the fake, and a
        // change to the field meanwhile affects only later calls. The field is not cleared: each
        // later call throws as well until the test resets it.
        const std::exception_ptr failure = currentUserFailure;
        co_await ShellFakes::laterTurn();
        if (failure) {
            std::rethrow_exception(failure);
        }
        // Success means "no user" here; this fake has no way to return one.
        co_return std::nullopt;
    }
    QCoro::Task<> signOut() override {
        calls << QStringLiteral("signOut");
        // Taken before the suspension for the same reason as in fetchCurrentUser().
        const std::exception_ptr failure = signOutFailure;
        co_await ShellFakes::laterTurn();
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
};

class FakeNetworkManager : public NetworkManagerStub {
public:
    NetworkState state;
    bool scanning = false;
    QList<WifiNetwork> available;
    QList<WifiNetwork> known;
    Connection connection;
    CaptivePortalMode portal = CaptivePortalMode::inactive;
    QList<NetworkWarning> warnings;
    QList<BlockedIP> blocked;
    QStringList calls; // e.g. "initiateConnection(Home, false)"
    // Runs as a fetch of the connection completes, where the real manager publishes what it brought.
    std::function<void()> whenConnectionFetched;

    void publish(const NetworkUpdate& update) { listeners_.publish(update); }
    // Works like FakeDeviceManager::moveTo: networkState() already returns the new state when the
    // update goes out.
    void moveTo(const NetworkState& next) {
        const NetworkState old = state;
        state = next;
        listeners_.publish(NetworkUpdate::networkState(next, old));
    }

    NetworkState networkState() const override { return state; }
    bool isScanningForNetworks() const override { return scanning; }
    QList<WifiNetwork> availableNetworks() const override { return available; }
    QList<WifiNetwork> knownNetworks() const override { return known; }
    Connection currentConnection() const override { return connection; }
    CaptivePortalMode captivePortalMode() const override { return portal; }
    QList<NetworkWarning> networkWarnings() const override { return warnings; }
    QList<BlockedIP> blockedIPs() const override { return blocked; }

    void reset() override { calls << QStringLiteral("reset"); }
    QCoro::Task<> refresh() override {
        calls << QStringLiteral("refresh");
        co_await ShellFakes::laterTurn();
    }
    QCoro::Task<Connection> fetchConnection() override {
        calls << QStringLiteral("fetchConnection");
        // Taken now: a test may end (and the fake go) before the call completes.
        const Connection result = connection;
        // Copied along with the result, so a callback replaced while the call is pending does not
        // run for it.
        const std::function<void()> fetched = whenConnectionFetched;
        co_await ShellFakes::laterTurn();
        // Runs before the caller gets its result, and cannot alter that result: if connection was
        // A at the call and the callback sets it to B, the caller still receives A while
        // currentConnection() returns B.
        if (fetched) {
            fetched();
        }
        co_return Connection(result);
    }
    // Fails on every call, with or without a password, and leaves state and connection alone; a
    // test that needs a join to succeed overrides it.
    QCoro::Task<> connect(WifiNetwork network, std::optional<QString> password) override {
        // Both values are filled in by one arg() call, so a network name that itself contains "%2"
        // is not substituted again. A missing password reads "connect(Home, none)", an empty one
        // "connect(Home, )".
        calls << QStringLiteral("connect(%1, %2)")
                     .arg(network.ssid, password ? *password : QStringLiteral("none"));
        co_await ShellFakes::laterTurn();
        throw NetworkingError::timedOut(); // dropped by the menu
    }
    QCoro::Task<> initiateConnection(WifiNetwork network, bool forgetOnFailure) override {
        calls << QStringLiteral("initiateConnection(%1, %2)")
                     .arg(network.ssid, forgetOnFailure ? QStringLiteral("true") : QStringLiteral("false"));
        // Nothing is awaited, and a QCoro task starts running at once, so this is already complete
        // when the call returns, unlike refresh() or connect(). No connection is made and no
        // update published.
        co_return;
    }
    QCoro::Task<> disconnect() override {
        calls << QStringLiteral("disconnect");
        co_return;
    }
};

class FakeWindowManager : public IWindowManager {
public:
    struct Alert {
        QString title;
        QString message;
        QList<AlertButton> buttons;
        AlertStyle style;
    };
    QStringList calls;    // "closeAllWindows", "showOnboardingWindow", "showConnectWifiWindow(Cafe)", ...
    QList<Alert> alerts;  // every alert and confirmation, in order
    // A test that wants a confirmation declined has to script it, since an empty list accepts.
    QList<int> responses; // the answers to give, in order; 1000 when the script runs out

    void closeAllWindows() override { calls << QStringLiteral("closeAllWindows"); }
    void showProtectWindow(INetworkManager&) override { calls << QStringLiteral("showProtectWindow"); }
    void showSettingsWindow(INetworkManager&, IDeviceManager&, SystemNetworkingManager*) override {
        calls << QStringLiteral("showSettingsWindow");
    }
    void showOnboardingWindow(INetworkManager&, IDeviceManager&) override {
        calls << QStringLiteral("showOnboardingWindow");
    }
    void showConnectWifiWindow(const WifiNetwork& network, INetworkManager&) override {
        calls << QStringLiteral("showConnectWifiWindow(%1)").arg(network.ssid);
    }
    void showConnectHiddenNetworkWindow(INetworkManager&) override {
        calls << QStringLiteral("showConnectHiddenNetworkWindow");
    }
    QCoro::Task<bool> confirm(QString title, QString message, QString confirmTitle,
                              AlertStyle style) override {
        // The confirming button must stay first: the answer is compared with firstButtonResponse
        // below, so any other scripted number counts as a refusal. The key strings are the Return
        // and Escape characters.
        const QList<AlertButton> buttons{AlertButton{confirmTitle, QStringLiteral("\r")},
                                         AlertButton{QStringLiteral("Cancel"), QStringLiteral("\x1b")}};
        // Going through showAlert() records the confirmation in alerts and uses up one scripted
        // response.
        const int response = co_await showAlert(title, message, buttons, style);
        co_return response == firstButtonResponse;
    }
    QCoro::Task<int> showAlert(QString title, QString message, QList<AlertButton> buttons,
                               AlertStyle style) override {
        alerts.append(Alert{title, message, buttons, style});
        // Taken before suspending, so alerts that overlap get their answers in the order they were
        // shown, not the order they finish.
        const int response = responses.isEmpty() ? firstButtonResponse : responses.takeFirst();
        co_await ShellFakes::laterTurn();
        co_return response;
    }
};
