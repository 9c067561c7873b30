/*
 * Imitates a device with canned data and timed waits. Changes of state go through setDeviceState()
 * and changes of configuration through setConfiguration(), which publish to the listeners; the
 * lists of computers change silently. The slow operations are coroutines that sleep for a
 * configured time and then change the state. The manager can be destroyed during such a sleep, so
 * an operation that touches members afterwards holds a QPointer to it and checks this first.
 */
#include "MockDeviceManager.h"

#include "YorvAPIError.h"

#include <QDateTime>
#include <QPointer>

#include <qcoro/qcorotimer.h>

namespace {
// Counts back from a fixed date, so that previews look the same on every day. The last date lies
// half of daysAgo after creation, in whole days: 40 gives 21 January and 10 February 2026, while 3
// gives 27 and 28 February because 3 / 2 is 1.
User previewUser(QString computerName, QString nickname, QString id, QString operatingSystem, int daysAgo) {
    const QDateTime created = QDateTime(QDate(2026, 3, 2), QTime(9, 30), Qt::UTC).addDays(-daysAgo);
    return User{
        std::move(computerName),     std::move(nickname), std::move(id), std::move(operatingSystem), created,
        created.addDays(daysAgo / 2)};
}
} // namespace

QString MockDeviceManager::resetToken() {
    return QStringLiteral("PREVIEW-RESET-TOKEN-0000");
}

QString MockDeviceManager::logUploadReference() {
    return QStringLiteral("PREVIEW");
}

MockDeviceManager::MockDeviceManager(MockDeviceTimings timings, QObject* parent)
    : QObject(parent)
    , timings_(timings) {
    endpointInfo_.macAddresses =
        OrbelMacAddresses{QStringLiteral("02:00:5E:10:00:01"), QStringLiteral("02:00:5E:10:00:02"),
                          QStringLiteral("02:00:5E:10:00:03")};
    endpointInfo_.softwareVersion = OrbelSoftwareVersion(QStringLiteral("2.14.3"), OrbelType::endpoint);
    endpointInfo_.orbelType = OrbelType::endpoint;
    endpointInfo_.hardwareVersion = QStringLiteral("E2");
    endpointInfo_.serialNumber = QStringLiteral("YV-PREVIEW-0001");
    endpointFeatures_ = OrbelFeatures{true, false, true};
    // Must follow the assignments above, because cannedConfiguration() copies the info and
    // features. The member is set directly, so construction publishes nothing.
    configuration_ = cannedConfiguration();
    computers_ = {previewUser(QStringLiteral("Studio Workstation"), QStringLiteral("Studio"),
                              QStringLiteral("1"), QStringLiteral("Debian 12"), 40),
                  previewUser(QStringLiteral("Travel Laptop"), QStringLiteral("Laptop"), QStringLiteral("2"),
                              QStringLiteral("Fedora 40"), 12),
                  previewUser(QStringLiteral("Family Desktop"), QStringLiteral("Family"), QStringLiteral("3"),
                              QStringLiteral("Ubuntu 24.04"), 3)};
    // A copy, not a link into the list: deleting this computer later leaves currentComputer_ as it
    // is.
    currentComputer_ = computers_.first();
}

OrbelConfiguration MockDeviceManager::cannedConfiguration() const {
    return OrbelConfiguration{true, endpointInfo_, endpointFeatures_};
}

void MockDeviceManager::setConfiguration(std::optional<OrbelConfiguration> configuration) {
    configuration_ = std::move(configuration);
    listeners_.publish(DeviceUpdate::orbelConfiguration(configuration_));
}

void MockDeviceManager::setDeviceState(const DeviceState& state) {
    // The new state is stored before anything is published, so deviceState() already returns it
    // while listeners handle the configuration. The old one is kept for the update.
    const DeviceState old = std::exchange(deviceState_, state);
    if (state.kind() == DeviceState::connectedAuthenticated ||
        state.kind() == DeviceState::connectedNotAuthenticated) {
        setConfiguration(cannedConfiguration());
    }
    listeners_.publish(DeviceUpdate::deviceState(deviceState_, old));
}

QCoro::Task<std::optional<User>> MockDeviceManager::fetchCurrentUser() {
    const std::optional<User> user = currentComputer_;
    co_return user;
}

// Ignores the address and returns a null string after the wait. No QPointer is needed, as no
// member is used after the sleep.
QCoro::Task<QString> MockDeviceManager::requestSignInToken(QString) {
    co_await QCoro::sleepFor(timings_.signInTokenWait);
    co_return QString();
}

// The parameters are taken by value because they are used after the wait, when the caller's own
// strings may be gone.
QCoro::Task<> MockDeviceManager::createAccount(QString, QString, std::optional<QString> nickname,
                                               QString computerName, QString operatingSystem) {
    QPointer<MockDeviceManager> self(this);
    co_await QCoro::sleepFor(timings_.createAccountWait);
    if (!self) {
        co_return;
    }
    setConfiguration(cannedConfiguration());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Set before the state change is published, so that a listener reacting to the sign-in finds
    // the new user. A missing nickname falls back to the computer name; an empty one is kept.
    currentComputer_ =
        User{computerName, nickname.value_or(computerName), QStringLiteral("1"), operatingSystem, now, now};
    setDeviceState(DeviceState::connectedAuthenticated);
}

QCoro::Task<> MockDeviceManager::deleteComputer(QString id) {
    QPointer<MockDeviceManager> self(this);
    co_await QCoro::sleepFor(timings_.deleteComputerWait);
    if (self) {
        // An unknown id removes nothing and is not an error.
        computers_.removeIf([&id](const User& user) { return user.id == id; });
    }
}

QCoro::Task<QList<User>> MockDeviceManager::refreshComputers() {
    const QList<User> users = computers_;
    co_return users;
}

QCoro::Task<> MockDeviceManager::signOut() {
    QPointer<MockDeviceManager> self(this);
    co_await QCoro::sleepFor(timings_.signOutWait);
    if (self) {
        setDeviceState(DeviceState::connectedNotAuthenticated);
    }
}

// The check is repeated after every sleep, since each one is a new chance for the manager to be
// destroyed. The last state set here is disconnected; bringing the device back is left to the
// caller.
QCoro::Task<bool> MockDeviceManager::goThroughRestart() {
    QPointer<MockDeviceManager> self(this);
    co_await QCoro::sleepFor(timings_.restartLeadIn);
    if (!self) {
        co_return false;
    }
    setDeviceState(DeviceState::rebooting);
    co_await QCoro::sleepFor(timings_.rebootingDuration);
    if (!self) {
        co_return false;
    }
    setDeviceState(DeviceState::disconnected);
    co_await QCoro::sleepFor(timings_.restartSettle);
    co_return bool(self);
}

// The token is checked before the first wait, so a wrong one changes no state; the exception
// reaches the caller when it awaits the task. After a correct one the device stays disconnected,
// unlike after rebootDevice().
QCoro::Task<> MockDeviceManager::factoryReset(QString token) {
    if (token != resetToken()) {
        throw YorvAPIError(QStringLiteral("manualResetIncorrectToken"), QStringLiteral("A-RST2001"), 400,
                           false, false);
    }
    co_await goThroughRestart();
}

QCoro::Task<> MockDeviceManager::eraseDevice() {
    co_await goThroughRestart();
}

QCoro::Task<> MockDeviceManager::rebootDevice() {
    QPointer<MockDeviceManager> self(this);
    const bool present = co_await goThroughRestart();
    // The result tells whether the restart ran to its end, and the pointer is tested again before
    // the member call.
    if (present && self) {
        setDeviceState(DeviceState::connectedAuthenticated);
    }
}

QCoro::Task<std::optional<QString>> MockDeviceManager::uploadDeviceLogs() {
    co_await QCoro::sleepFor(timings_.logUploadWait);
    co_return std::optional<QString>(logUploadReference());
}
