#include "TrayHostWatcher.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QMetaMethod>
#include <QSystemTrayIcon>

namespace {
const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");
} // namespace

TrayHostWatcher::TrayHostWatcher(std::function<bool()> probe, QObject* parent)
    : QObject(parent)
    , probe_(probe ? std::move(probe) : std::function<bool()>(&QSystemTrayIcon::isSystemTrayAvailable)) {
    // The first answer also makes the X connection follow the tray's selection.
    available_ = probe_();
    watchXEmbedTray();
    watchStatusNotifierHosts();
}

void TrayHostWatcher::recheck() {
    const bool now = probe_();
    if (now != available_) {
        available_ = now;
        emit availabilityChanged(now);
    }
}

void TrayHostWatcher::watchXEmbedTray() {
    // The X platform announces each new or vanished tray manager of a screen. The platform object
    // is a QObject (its first and only base); only the X platform has the signal.
    auto* platform = reinterpret_cast<QObject*>(QGuiApplication::platformNativeInterface());
    if (!platform) {
        return;
    }
    const int index = platform->metaObject()->indexOfSignal("systemTrayWindowChanged(QScreen*)");
    if (index < 0) {
        return;
    }
    const QMetaMethod changed = platform->metaObject()->method(index);
    const QMetaMethod recheckSlot = metaObject()->method(metaObject()->indexOfSlot("recheck()"));
    // Queued: Qt's own tray icon hears the same news and embeds itself first.
    connect(platform, changed, this, recheckSlot, Qt::QueuedConnection);
}

void TrayHostWatcher::watchStatusNotifierHosts() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    serviceWatcher_ =
        new QDBusServiceWatcher(watcherService, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(serviceWatcher_, &QDBusServiceWatcher::serviceOwnerChanged, this, &TrayHostWatcher::recheck,
            Qt::QueuedConnection);
    for (const char* signal : {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"}) {
        bus.connect(watcherService, watcherPath, watcherService, QString::fromLatin1(signal), this,
                    SLOT(recheck()));
    }
}
