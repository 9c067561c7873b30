#pragma once

// The windows room (src/shell/windows/), above menu (it shows outside text as the menu does): the
// app's windows and alerts. The window manager (IWindowManager, WindowManager, this file, with
// WindowKind and ReleasedMemory, which gives a closed window's memory back), the prompts the menu
// asks for (ShellPrompts), the Wi-Fi password and hidden-network dialogs (JoinDialog, their
// controllers ConnectWifiViewController and ConnectHiddenNetworkViewController, SecureTextField,
// WindowShake), the outside text of dialogs and alerts (DialogText), and where a window opens
// (WindowPlacement) and how its QML content scrolls in a window smaller than it (ScrolledContent).

#include "IWindowManager.h"
#include "WindowKind.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <functional>

class QMessageBox;
class QWindow;
class WindowPlacement;

// The desktop's windows and alerts. Each window kind gets its content from the factory registered
// for it (AppDelegate registers them in one place); a kind without one shows a placeholder page.
// QML content is built on the one shared QML engine, made when the first window opens. A closed
// window is hidden and reused by the next request of its kind, unless it was discarded. Each opens
// centred inside the work area by its frame, no larger than it (its content then scrolls).
class WindowManager : public QObject, public IWindowManager {
    Q_OBJECT

public:
    // Builds a window's content: a QQuickItem parented to `owner` (the window that hosts it, which
    // also owns what the item needs, such as its view model), or a QWidget without parent, which
    // becomes the window itself (the two join dialogs).
    using ContentFactory = std::function<QObject*(const WindowRequest& request, QObject* owner)>;
    // Brings reused content up to date with a new request (the password window's network).
    using ContentUpdater = std::function<void(QObject* content, const WindowRequest& request)>;

    // A closed window's memory goes back to the system `releaseDelay` after the last close, once
    // what goes with the window on later turns (its render thread's buffers, the script objects of
    // its view) has gone too.
    explicit WindowManager(QObject* parent = nullptr,
                           std::chrono::milliseconds releaseDelay = std::chrono::milliseconds(1000));
    // Hides every window and alert it holds, then deletes them with their content (the view, then
    // its view model): so the managers a window's content uses must outlive the window manager.
    ~WindowManager() override;

    void registerContent(WindowKind kind, ContentFactory factory, ContentUpdater updater = {});
    // Closes the window and deletes it with its content on a later turn; the next request of its
    // kind builds a new one. Does nothing for a window the manager no longer holds.
    void discardWindow(QObject* window);

    void closeAllWindows() override;
    void showProtectWindow(INetworkManager& networkManager) override;
    void showSettingsWindow(INetworkManager& networkManager, IDeviceManager& deviceManager,
                            SystemNetworkingManager* systemNetworkingManager) override;
    void showOnboardingWindow(INetworkManager& networkManager, IDeviceManager& deviceManager) override;
    void showConnectWifiWindow(const WifiNetwork& network, INetworkManager& networkManager) override;
    void showConnectHiddenNetworkWindow(INetworkManager& networkManager) override;

    QCoro::Task<bool> confirm(QString title, QString message, QString confirmTitle,
                              AlertStyle style) override;
    QCoro::Task<int> showAlert(QString title, QString message, QList<AlertButton> buttons,
                               AlertStyle style) override;

    // The message box of an alert, with the buttons in the given order whatever the desktop's
    // button layout, plain text only, Return and Escape as the buttons' keys say. A confirmation
    // shows the question icon, other alerts the icon of their style.
    static QMessageBox* makeAlert(const QString& title, const QString& message,
                                  const QList<AlertButton>& buttons, AlertStyle style, bool question = false);

    // The alert of that title while it is up; for tests.
    QMessageBox* openAlert(const QString& title) const;

    // The window of a kind when it exists (a QWindow or a QWidget); for tests.
    QObject* window(WindowKind kind) const;
    bool isShown(WindowKind kind) const;

private:
    struct Registration {
        ContentFactory factory;
        ContentUpdater updater;
    };
    struct Shown {
        QPointer<QObject> window;            // QWindow or QWidget
        QPointer<QObject> content;           // what the factory built
        QPointer<WindowPlacement> placement; // the window's (a child of it)
    };

    void show(WindowRequest request);
    QCoro::Task<int> runAlert(QString title, QString message, QList<AlertButton> buttons, AlertStyle style,
                              bool question);
    // The window an alert concerns: the app's focused window, else the one shown last that is
    // still up; none when only the tray is there.
    QWindow* concernedWindow() const;
    // Puts the alerts that are up back in front of a window just shown, the newest on top.
    void raiseAlerts();
    void present(const WindowRequest& request);
    Shown create(const WindowRequest& request);

    QHash<WindowKind, Registration> registrations_;
    QHash<WindowKind, Shown> windows_;
    QList<Shown> discarded_;              // discarded, deleted on a later turn
    QList<QPointer<QMessageBox>> alerts_; // those up, oldest first
    QList<QPointer<QObject>> presented_;  // the windows shown, the latest last
    QTimer release_;                      // gives a discarded window's memory back
};
