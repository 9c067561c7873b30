#pragma once

// The shell's common room (src/shell/common/), below every other room: what the whole shell leans
// on. The app's quit once the user confirmed it (ApplicationQuit), what the shell asks of the
// desktop, injectable for tests (ShellEnvironment, this file), the shell's intervals (ShellTimings),
// its texts (ShellStrings, with the tables in strings/), its images by name (ShellIcons) and what a
// screen reader is told its widget windows are (WindowRole).

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

// What the shell asks of the desktop, injectable so that tests record it instead.
struct ShellEnvironment {
    std::function<void(const QString& url)> openURL;
    // Starts a program detached with an argument list (no shell); false when it could not start.
    std::function<bool(const QString& program, const QStringList& arguments)> startProgram;
    // The full path of an installed program, or empty.
    std::function<QString(const QString& program)> findProgram;
    std::function<void()> quit;
    std::function<QDateTime()> now;
    std::function<bool()> showWifiNetworksWhenEthernetConnected;
    // The plain-HTTP page that a captive portal intercepts (setting "captivePortalProbeURL").
    std::function<QString()> captivePortalProbeURL;
    QString appVersion;
    // Posts a desktop notification; empty: none.
    std::function<void(const QString& title, const QString& body)> notify;
    // Whether the menu gets a window of its own while no tray shows the icon (the real desktop).
    bool menuWindowWithoutTray = false;

    // The real desktop: the browser, detached processes, the settings store, the application's quit.
    static ShellEnvironment system();

    static inline const QString probeURLKey = QStringLiteral("captivePortalProbeURL");
    static inline const QString defaultProbeURL = QStringLiteral("http://captive.yorv.com/");
    // The setting when it is an http:// address with a host, else the default (and a log line).
    static QString readProbeURL();
};
