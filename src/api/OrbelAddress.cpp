/*
 * Builds https URLs from the current device address. apiURL goes through the checks of
 * urlAtAddress, while apiBaseURL and socketURL only join text.
 */
#include "OrbelAddress.h"

#include "UserSettingsManager.h"

#include <QHostAddress>

namespace {
// An IPv6 address goes into a URL in brackets.
QString hostForURL(const QString& address) {
    QHostAddress parsed;
    // Only a bare IPv6 literal parses here: "::1" becomes "[::1]", while a name or host:port
    // passes unchanged.
    if (parsed.setAddress(address) && parsed.protocol() == QAbstractSocket::IPv6Protocol) {
        return u'[' + address + u']';
    }
    return address;
}
} // namespace

QString orbelDeviceAddress() {
    auto& settings = UserSettingsManager::shared();
    const auto interface = settings.deviceInterface();
    // An empty stored router address counts as none, so the default is used.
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

std::optional<QUrl> urlAtAddress(const QString& address, const QString& encodedPath) {
    const QUrl base(QStringLiteral("https://") + hostForURL(address), QUrl::StrictMode);
    // The address is parsed as part of a URL, so "host/x" would show up as a path and "user@host"
    // as user info; a port is let through.
    if (!base.isValid() || base.host().isEmpty() || !base.path().isEmpty() || base.hasQuery() ||
        base.hasFragment() || !base.userInfo().isEmpty()) {
        return std::nullopt;
    }
    const QUrl url(base.toString(QUrl::FullyEncoded) + encodedPath, QUrl::StrictMode);
    if (!url.isValid()) {
        return std::nullopt;
    }
    return url;
}

std::optional<QUrl> apiURL(const QString& encodedPath) {
    return urlAtAddress(orbelDeviceAddress(), QStringLiteral("/api/v1") + encodedPath);
}

QString pathSegment(const QString& text) {
    // Percent-encoding yields ASCII only, so the Latin-1 conversion loses nothing: "a/b" becomes
    // "a%2Fb".
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}
