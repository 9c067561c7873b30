/*
 * Opens the menu in a window when no tray is available, and closes that window when one appears.
 * Changes of availability start or stop the grace timer, whose timeout leads to showWindow();
 * bringForward() skips the wait. Both ways share one lazily made window and end in present(), but
 * differ in where they place it and in whether closing it minimises or hides it. Model changes
 * flow into the window through showRows() once it exists.
 */
#include "TrayFallback.h"

#include "MenuController.h"
#include "MenuWindow.h"
#include "TrayHostWatcher.h"
#include "WindowPlacement.h"

#include "DebugManager.h"

#include <QCursor>
#include <QTimer>

TrayFallback::TrayFallback(MenuController& menuController, std::unique_ptr<TrayHostWatcher> watcher,
                           Notify notify, std::chrono::milliseconds grace, QObject* parent)
    : QObject(parent)
    , menuController_(menuController)
    , watcher_(std::move(watcher))
    , notify_(std::move(notify))
    , grace_(new QTimer(this)) {
    grace_->setSingleShot(true);
    grace_->setInterval(grace);
    connect(grace_, &QTimer::timeout, this, [this] {
        if (!watcher_->available()) {
            showWindow();
        }
    });
    connect(watcher_.get(), &TrayHostWatcher::availabilityChanged, this,
            &TrayFallback::onTrayAvailabilityChanged);
    connect(&menuController_, &MenuController::modelChanged, this, [this] {
        if (window_) {
            showRows();
        }
    });
    // Runs the state at start through the same handler, since a tray missing from the beginning
    // sends no change signal.
    onTrayAvailabilityChanged(watcher_->available());
}

TrayFallback::~TrayFallback() {
    // The window is made without a parent, so it is deleted here; the QPointer is null if it was
    // never made or is already gone.
    delete window_.data();
}

MenuWindow* TrayFallback::window() const {
    return window_.data();
}

bool TrayFallback::windowShown() const {
    return window_ && window_->isVisible();
}

QString TrayFallback::notificationTitle() {
    return QStringLiteral("Yorv Has No Tray Icon Here");
}

QString TrayFallback::notificationBody() {
    return QStringLiteral(
        "This desktop shows no tray icons, so Yorv's menu is in its own window. To get the icon "
        "instead, add a system tray to your panel; on GNOME, install and turn on the AppIndicator "
        "extension (package gnome-shell-extension-appindicator).");
}

bool TrayFallback::bringForward() {
    // A wait still running would otherwise show the window a second time when it ends.
    grace_->stop();
    if (!watcher_->available()) {
        showWindow();
        window_->activateWindow();
        return false;
    }
    makeWindow();
    window_->setMinimiseOnClose(false);
    menuController_.refresh();
    // A window already open keeps its place; only a hidden one moves to the pointer.
    if (!window_->isVisible()) {
        placement_->atPointer(QCursor::pos());
    }
    present();
    window_->activateWindow();
    return true;
}

void TrayFallback::onTrayAvailabilityChanged(bool trayAvailable) {
    if (trayAvailable) {
        grace_->stop();
        if (windowShown()) {
            Log::info(QStringLiteral("A tray shows the icon: the menu window closes"));
            window_->hide();
        }
    } else if (!windowShown()) {
        grace_->start();
    } else {
        // Shown at another launch beside the tray that went: the window is the way in again.
        window_->setMinimiseOnClose(true);
    }
}

void TrayFallback::makeWindow() {
    if (!window_) {
        window_ = new MenuWindow([this](const MenuEntry& entry, bool isAccessory) {
            menuController_.activate(entry, isAccessory);
        });
        placement_ = new WindowPlacement(*window_);
        window_->setModel(menuController_.model());
    }
}

void TrayFallback::showRows() {
    window_->setModel(menuController_.model());
    // As tall as its rows whenever they change (within the work area); a hidden window is sized as
    // it shows.
    if (window_->isVisible()) {
        placement_->resize(window_->sizeHint());
    }
}

void TrayFallback::present() {
    window_->focusFirstRow();
    window_->showNormal();
    window_->raise();
}

void TrayFallback::showWindow() {
    makeWindow();
    window_->setMinimiseOnClose(true);
    Log::info(QStringLiteral("No tray shows the icon: the menu opens in a window"));
    // Comes before the size is read below, so that rows changed by the refresh count towards the
    // window's height.
    menuController_.refresh();
    if (!window_->isVisible()) {
        placement_->wherePlaced(window_->sizeHint());
    }
    present();
    // An empty notify_ is skipped, and notified_ is set before the call so that the message is
    // posted once at most.
    if (!notified_ && notify_) {
        notified_ = true;
        notify_(notificationTitle(), notificationBody());
    }
}
