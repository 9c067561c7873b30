#include "DeviceTestDoubles.h"

#include "ComputersViewModel.h"
#include "ManageViewModel.h"
#include "QmlTestSetup.h"

#include <QQmlEngine>

namespace {

User user(const QString& id, const QString& name) {
    const QDateTime date(QDate(2024, 6, 1), QTime(10, 0));
    return User{name, QString(), id, QStringLiteral("Debian 12.0.0"), date, date};
}

const QmlTestSetup setup([](QQmlEngine& engine) {
    auto* doubles = new DeviceTestDoubles;
    doubles->setParent(&engine);
    qmlRegisterSingletonInstance("Orbel.DeviceTest", 1, 0, "DeviceDoubles", doubles);
});

} // namespace

ManageViewModel* DeviceTestDoubles::manageModel(int state) {
    manager_.state = DeviceState(DeviceState::Case(state));
    manager_.actions.clear();
    auto* model = new ManageViewModel(&manager_);
    QQmlEngine::setObjectOwnership(model, QQmlEngine::JavaScriptOwnership);
    return model;
}

ComputersViewModel* DeviceTestDoubles::computersModel(int others) {
    manager_.currentUserAnswer = user(QStringLiteral("me"), QStringLiteral("this-computer"));
    manager_.usersAnswer = {*manager_.currentUserAnswer};
    for (int i = 1; i <= others; ++i) {
        manager_.usersAnswer.append(
            user(QStringLiteral("user-%1").arg(i), QStringLiteral("computer %1").arg(i)));
    }
    return makeComputersModel();
}

ComputersViewModel* DeviceTestDoubles::computersModelNamed(const QString& text) {
    User current = user(QStringLiteral("me"), text);
    current.operatingSystem = text;
    User other = user(QStringLiteral("user-1"), text);
    other.operatingSystem = text;
    manager_.currentUserAnswer = current;
    manager_.usersAnswer = {current, other};
    return makeComputersModel();
}

ComputersViewModel* DeviceTestDoubles::loadingComputersModel() {
    manager_.currentUserAnswer = user(QStringLiteral("me"), QStringLiteral("this-computer"));
    manager_.usersAnswer = {*manager_.currentUserAnswer};
    manager_.cachedCurrent.reset();
    manager_.cachedUsers.clear();
    manager_.gate = std::make_shared<CallGate>();
    auto* model = new ComputersViewModel(&manager_);
    QQmlEngine::setObjectOwnership(model, QQmlEngine::JavaScriptOwnership);
    return model;
}

void DeviceTestDoubles::release() {
    if (manager_.gate) {
        manager_.gate->open();
    }
}

ComputersViewModel* DeviceTestDoubles::makeComputersModel() {
    manager_.gate.reset();
    manager_.cachedCurrent = manager_.currentUserAnswer;
    manager_.cachedUsers = manager_.usersAnswer;
    manager_.deleteCalls = 0;
    auto* model = new ComputersViewModel(&manager_);
    QQmlEngine::setObjectOwnership(model, QQmlEngine::JavaScriptOwnership);
    return model;
}
