#pragma once

// What the tests against real tray hosts share: running a tool while the event loop turns, the
// StatusNotifierWatcher's view of this process's item, and pictures of the screen.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

namespace TrayHostTools {

inline const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");

inline QString run(const QString& program, const QStringList& arguments) {
    // The event loop keeps turning meanwhile: the host calls this process while it opens the menu.
    QProcess process;
    process.start(program, arguments);
    if (!QTest::qWaitFor([&process] { return process.state() == QProcess::NotRunning; }, 20000) ||
        process.exitCode() != 0) {
        qWarning() << program << arguments << process.readAllStandardError();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline bool hostRegistered() {
    QDBusInterface watcher(watcherService, QStringLiteral("/StatusNotifierWatcher"), watcherService);
    return watcher.isValid() && watcher.property("IsStatusNotifierHostRegistered").toBool();
}

// Whether the watcher lists an item of this process.
inline bool itemListed() {
    QDBusInterface watcher(watcherService, QStringLiteral("/StatusNotifierWatcher"), watcherService);
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    for (const QString& item : watcher.property("RegisteredStatusNotifierItems").toStringList()) {
        if (bus->servicePid(item.section(u'/', 0, 0)).value() == uint(QCoreApplication::applicationPid())) {
            return true;
        }
    }
    return false;
}

// Keeps a picture of the screen beside $ORBEL_TRAY_HOST_PICTURE's (when set).
inline void picture(const QString& name, const QStringList& crop = {}) {
    const QString first = qEnvironmentVariable("ORBEL_TRAY_HOST_PICTURE");
    if (first.isEmpty()) {
        return;
    }
    const QString path = QFileInfo(first).dir().filePath(name);
    QDir().mkpath(QFileInfo(path).path());
    run(QStringLiteral("import"), QStringList{QStringLiteral("-window"), QStringLiteral("root")} + crop +
                                      QStringList{path});
}

} // namespace TrayHostTools
