/*
 * Binds what the shell asks of the desktop to the real implementations and chooses the page opened
 * for a captive portal. system() fills a fresh struct with callables, so whoever holds a copy
 * reaches the live service at the moment of the call. The version is read once instead, when the
 * struct is built. readProbeURL() goes back to the settings store on each call, so a changed
 * setting holds from the next call on.
 */
#include "ShellEnvironment.h"

#include "ApplicationQuit.h"

#include "DebugManager.h"
#include "DesktopNotificationPoster.h"
#include "PlatformHelpers.h"
#include "UserSettingsManager.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

QString ShellEnvironment::readProbeURL() {
    const QString value = QSettings().value(probeURLKey).toString();
    if (value.isEmpty()) {
        return defaultProbeURL;
    }
    const QUrl url(value, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("http") || url.host().isEmpty()) {
        Log::warning(QStringLiteral("Ignoring setting captivePortalProbeURL: not an http:// address"));
        return defaultProbeURL;
    }
    return value;
}

ShellEnvironment ShellEnvironment::system() {
    ShellEnvironment environment;
    environment.openURL = [](const QString& url) { PlatformHelpers::openURL(url); };
    environment.startProgram = [](const QString& program, const QStringList& arguments) {
        return QProcess::startDetached(program, arguments);
    };
    environment.findProgram = [](const QString& program) { return QStandardPaths::findExecutable(program); };
    environment.quit = &ApplicationQuit::quit;
    environment.now = [] { return QDateTime::currentDateTime(); };
    environment.showWifiNetworksWhenEthernetConnected = [] {
        return UserSettingsManager::shared().showWifiNetworksWhenEthernetConnected();
    };
    environment.captivePortalProbeURL = &ShellEnvironment::readProbeURL;
    // Copied now: the application's version must be set before system() runs.
    environment.appVersion = QCoreApplication::applicationVersion();
    environment.notify = [](const QString& title, const QString& body) {
        // Built at the first notification and shared by all copies of the environment.
        static auto* poster = new DesktopNotificationPoster();
        poster->post(QStringLiteral("noTrayHost"), title, body);
    };
    environment.menuWindowWithoutTray = true;
    return environment;
}
