/*
 * Keeps the probe's last answer and emits availabilityChanged only when a new answer differs from
 * it, so repeated prompts with the same result stay silent.
 */
#include "TrayHostWatcher.h"

#include "StatusBar.h"
#include "X11Screen.h"

TrayHostWatcher::TrayHostWatcher(std::function<bool()> probe, QObject* parent)
    : QObject(parent)
    , probe_(std::move(probe)) {
    available_ = probe_();
    // Each new or vanished tray manager of the X screen asks the probe again.
    X11Screen::watchTrayManagers(this, "recheck()");
}

std::unique_ptr<TrayHostWatcher> TrayHostWatcher::following(StatusBar& statusBar) {
    // The probe keeps a reference to the status bar, which must therefore outlive the watcher.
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
