#include "OrbelPeer.h"

#include "AwaitTask.h"
#include "DeviceManager.h"
#include "UserSettingsManager.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

bool OrbelPeer::start() {
    if (!orbel.start()) {
        error_ = orbel.errorString();
        return false;
    }
    const QJsonObject service{
        {"id", serviceName}, {"active", true}, {"gateway", orbel.address()}, {"address", computerAddress}};
    if (!networkManager.start(QJsonArray{service})) {
        error_ = QStringLiteral("the NetworkManager mock did not start (see the warnings)");
        return false;
    }
    auto& settings = UserSettingsManager::shared();
    settings.setOrbelDefaultAddress(orbel.address());
    settings.setGeolocationServiceURL(orbel.origin());
    settings.setOrbelCertificateFingerprints({orbel.fingerprint()});
    return true;
}

bool OrbelPeer::signUp(DeviceManager& manager) {
    const DeviceState found(DeviceState::connectedNotAuthenticated);
    if (!QTest::qWaitFor([&] { return manager.deviceState() == found; }, 15000)) {
        qWarning("OrbelPeer: the Orbel was not found and initialised (state %s)",
                 qPrintable(manager.deviceState().description()));
        return false;
    }
    const auto token = awaitTask(manager.requestSignInToken(email));
    if (!token.succeeded()) {
        qWarning("OrbelPeer: no sign-in code was sent");
        return false;
    }
    const QString code = orbel.lastCode().value(QStringLiteral("code")).toString();
    const auto created = awaitTask(
        manager.createAccount(*token.value, code, nickname, computerName, QStringLiteral("Debian 12")));
    if (!created.succeeded()) {
        qWarning("OrbelPeer: the account was not created");
        return false;
    }
    return manager.deviceState() == DeviceState(DeviceState::connectedAuthenticated);
}
