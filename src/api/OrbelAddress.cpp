#include "OrbelAddress.h"

#include "UserSettingsManager.h"

#include <QHostAddress>

namespace {
// An IPv6 address goes into a URL in brackets.
QString hostForURL(const QString& address) {
    QHostAddress parsed;
    if (parsed.setAddress(address) && parsed.protocol() == QAbstractSocket::IPv6Protocol) {
        return u'[' + address + u']';
    }
    return address;
}
} // namespace

QString orbelDeviceAddress() {
    auto& settings = UserSettingsManager::shared();
    const auto interface = settings.deviceInterface();
    if (interface && interface->routerIp && !interface->routerIp->isEmpty()) {
        return *interface->routerIp;
    }
    return settings.orbelDefaultAddress();
}

QString apiBaseURL() {
    return QStringLiteral("https://") + hostForURL(orbelDeviceAddress()) + QStringLiteral("/api/v1");
}

QString socketURL() {
    return QStringLiteral("https://") + hostForURL(orbelDeviceAddress()) + QStringLiteral("/ws");
}
