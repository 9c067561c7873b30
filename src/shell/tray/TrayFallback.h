#pragma once

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>

class MenuController;
class MenuWindow;
class QTimer;
class TrayHostWatcher;
class WindowPlacement;

// Keeps the app reachable on a desktop without a tray: when no tray has shown the icon for a
// grace period (at start, or after the tray went), the menu comes up in a window of its own
// (MenuWindow, fed by the menu controller's model and acting through it), and a notification
// says once why and how to get a tray. When a tray appears the window goes. The same window is
// what another launch of the app brings forward, beside a tray too. The window lies inside the
// work area by its frame (WindowPlacement): where the window manager puts it, or at the pointer
// where another launch brings it beside a tray; it takes the height of its rows whenever they
// change. Each showing brings the rows up to date (the menu rebuilt from the managers' state as
// it is then) and puts the focus on the first row, as a menu opens.
class TrayFallback : public QObject {
    Q_OBJECT

public:
    // notify(title, body) posts a desktop notification.
    using Notify = std::function<void(const QString& title, const QString& body)>;

    TrayFallback(MenuController& menuController, std::unique_ptr<TrayHostWatcher> watcher, Notify notify,
                 std::chrono::milliseconds grace, QObject* parent = nullptr);
    ~TrayFallback() override;

    // Another launch of the app: the window comes forward now (also from minimised), without
    // waiting for the grace period. Beside a tray that shows the icon it opens at the pointer, as
    // the tray's menu would, and a close hides it (the tray is the way in): then true.
    bool bringForward();

    // The window while it exists (made the first time it is needed); for tests.
    MenuWindow* window() const;
    bool windowShown() const;
    TrayHostWatcher& watcher() { return *watcher_; }

    static QString notificationTitle();
    static QString notificationBody();

private:
    void onTrayAvailabilityChanged(bool trayAvailable);
    void showWindow();
    // The menu's rows into the window, which takes their height.
    void showRows();
    // The window made, with the menu's rows, the first time it is needed.
    void makeWindow();
    // Shown (also from minimised) and raised, the focus on its first row.
    void present();

    MenuController& menuController_;
    std::unique_ptr<TrayHostWatcher> watcher_;
    Notify notify_;
    QTimer* grace_;
    QPointer<MenuWindow> window_;
    WindowPlacement* placement_ = nullptr; // the window's, made with it
    bool notified_ = false;
};
