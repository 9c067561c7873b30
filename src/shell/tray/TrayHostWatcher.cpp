#include "TrayHostWatcher.h"

#include "StatusBar.h"

#include <QGuiApplication>
#include <QMetaMethod>

TrayHostWatcher::TrayHostWatcher(std::function<bool()> probe, QObject* parent)
    : QObject(parent)
    , probe_(std::move(probe)) {
    available_ = probe_();
    watchXEmbedTray();
}

std::unique_ptr<TrayHostWatcher> TrayHostWatcher::following(StatusBar& statusBar) {
    auto watcher = std::make_unique<TrayHostWatcher>([&statusBar] { return statusBar.trayShown(); });
    connect(&statusBar, &StatusBar::trayChanged, watcher.get(), &TrayHostWatcher::recheck);
    return watcher;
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
