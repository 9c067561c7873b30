#include "WindowManager.h"

#include "DebugManager.h"
#include "DialogText.h"
#include "ReleasedMemory.h"
#include "ScrolledContent.h"
#include "ShellStrings.h"
#include "UiEngine.h"
#include "WindowPlacement.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {
void bringToFront(QWidget* widget) {
    widget->raise();
    widget->activateWindow();
}

constexpr const char* alertIndexProperty = "orbelAlertIndex";

// Shown while a kind has no content of its own yet.
QObject* placeholderContent(const WindowRequest& request, QObject* owner) {
    QQuickItem* item =
        UiEngine::createItem(UiEngine::shared(), QStringLiteral("components/WindowPlaceholder.qml"),
                             {{QStringLiteral("title"), WindowLook::of(request.kind).title}},
                             QStringLiteral("Window placeholder"));
    if (item) {
        item->setParent(owner);
    }
    return item;
}

QMessageBox::Icon boxIcon(AlertStyle style) {
    switch (style) {
    case AlertStyle::warning:
        return QMessageBox::Warning;
    case AlertStyle::informational:
        return QMessageBox::Information;
    case AlertStyle::critical:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// The look's size limits (a placement on a smaller work area lowers them).
void limitToLook(QWindow* window, const WindowLook& look) {
    if (look.fixedSize) {
        window->setMinimumSize(look.size);
        window->setMaximumSize(look.size);
    } else if (look.minimumSize.isValid()) {
        window->setMinimumSize(look.minimumSize);
    }
}
} // namespace

WindowManager::WindowManager(QObject* parent, std::chrono::milliseconds releaseDelay)
    : QObject(parent) {
    release_.setSingleShot(true);
    release_.setInterval(releaseDelay);
    connect(&release_, &QTimer::timeout, this, [this] {
        // Only the QML windows use the engine; the join dialogs and the menu are widgets.
        const bool showingQml = std::any_of(windows_.cbegin(), windows_.cend(), [](const Shown& shown) {
            return qobject_cast<QQuickWindow*>(shown.window) != nullptr;
        });
        if (showingQml) {
            UiEngine::releaseUnused();
        } else {
            UiEngine::release();
        }
        ReleasedMemory::returnToSystem();
    });
}

WindowManager::~WindowManager() {
    // Every window and alert is hidden first: a render thread stops drawing a window's scene when
    // the window hides, and must not draw one being deleted.
    QList<Shown> all = windows_.values() + discarded_;
    for (const QPointer<QMessageBox>& box : std::as_const(alerts_)) {
        all.append(Shown{box.data(), box.data(), nullptr});
    }
    for (const Shown& shown : std::as_const(all)) {
        if (auto* window = qobject_cast<QWindow*>(shown.window)) {
            window->hide();
        } else if (auto* widget = qobject_cast<QWidget*>(shown.window)) {
            widget->hide();
        }
    }
    for (const Shown& shown : std::as_const(all)) {
        // The view goes before what it shows (its view model, a child of the window).
        if (shown.content != shown.window) {
            delete shown.content.data();
        }
        delete shown.window.data();
    }
}

void WindowManager::registerContent(WindowKind kind, ContentFactory factory, ContentUpdater updater) {
    registrations_.insert(kind, Registration{std::move(factory), std::move(updater)});
}

void WindowManager::discardWindow(QObject* window) {
    for (auto it = windows_.begin(); it != windows_.end(); ++it) {
        if (window && it->window == window) {
            const QPointer<QObject> content = it->content;
            windows_.erase(it);
            if (auto* quickWindow = qobject_cast<QWindow*>(window)) {
                quickWindow->close();
            } else if (auto* widget = qobject_cast<QWidget*>(window)) {
                widget->close();
            }
            // The view goes first, while the view model it binds to (a child of the window) is
            // still there; then the window with its scene graph, whose memory goes back to the
            // system once it and the script objects of its view are gone.
            if (content && content != window) {
                content->deleteLater();
            }
            connect(window, &QObject::destroyed, &release_, qOverload<>(&QTimer::start));
            window->deleteLater();
            // Until then it is still the manager's: it goes with the manager at the latest.
            discarded_.removeIf([](const Shown& earlier) { return !earlier.window; });
            discarded_.append(Shown{window, content, nullptr});
            return;
        }
    }
}

void WindowManager::closeAllWindows() {
    QTimer::singleShot(0, this, [this] {
        for (const Shown& shown : std::as_const(windows_)) {
            if (auto* window = qobject_cast<QWindow*>(shown.window)) {
                window->close();
            } else if (auto* widget = qobject_cast<QWidget*>(shown.window)) {
                widget->close();
            }
        }
    });
}

void WindowManager::showProtectWindow(INetworkManager& networkManager) {
    show(WindowRequest{WindowKind::protect, &networkManager, nullptr, nullptr, std::nullopt});
}

void WindowManager::showSettingsWindow(INetworkManager& networkManager, IDeviceManager& deviceManager,
                                       SystemNetworkingManager* systemNetworkingManager) {
    show(WindowRequest{WindowKind::settings, &networkManager, &deviceManager, systemNetworkingManager,
                       std::nullopt});
}

void WindowManager::showOnboardingWindow(INetworkManager& networkManager, IDeviceManager& deviceManager) {
    show(WindowRequest{WindowKind::onboarding, &networkManager, &deviceManager, nullptr, std::nullopt});
}

void WindowManager::showConnectWifiWindow(const WifiNetwork& network, INetworkManager& networkManager) {
    show(WindowRequest{WindowKind::connectWifi, &networkManager, nullptr, nullptr, network});
}

void WindowManager::showConnectHiddenNetworkWindow(INetworkManager& networkManager) {
    show(WindowRequest{WindowKind::connectHiddenNetwork, &networkManager, nullptr, nullptr, std::nullopt});
}

void WindowManager::show(WindowRequest request) {
    QTimer::singleShot(0, this, [this, request] { present(request); });
}

WindowManager::Shown WindowManager::create(const WindowRequest& request) {
    const WindowLook look = WindowLook::of(request.kind);
    const auto registration = registrations_.constFind(request.kind);
    const bool registered = registration != registrations_.constEnd() && registration->factory;

    // A widget content is its own window; QML content goes into a window made for it.
    auto* window = new QQuickWindow();
    QObject* content =
        registered ? registration->factory(request, window) : placeholderContent(request, window);
    if (auto* widget = qobject_cast<QWidget*>(content)) {
        delete window;
        // setParent() resets the window flags: a dialog made without parent keeps its own.
        if (widget->parentWidget()) {
            widget->setParent(nullptr);
        }
        widget->setWindowTitle(look.title);
        return Shown{widget, widget, new WindowPlacement(*widget)};
    }
    window->setTitle(look.title);
    window->resize(look.size);
    if (look.releasedOnClose) {
        // Hidden by a close, not by a show that follows at once: released on a later turn.
        connect(window, &QWindow::visibleChanged, this, [this, window](bool visible) {
            if (!visible) {
                QTimer::singleShot(0, this, [this, window = QPointer<QWindow>(window)] {
                    if (window && !window->isVisible()) {
                        discardWindow(window);
                    }
                });
            }
        });
    }
    limitToLook(window, look);
    if (auto* item = qobject_cast<QQuickItem*>(content)) {
        // A window smaller than its content's least size (a small work area) scrolls it.
        ScrolledContent::place(*window, *item, look.contentSize());
    }
    return Shown{window, content, new WindowPlacement(*window)};
}

void WindowManager::present(const WindowRequest& request) {
    Shown shown = windows_.value(request.kind);
    if (!shown.window) {
        shown = create(request);
        windows_.insert(request.kind, shown);
    } else if (const auto registration = registrations_.constFind(request.kind);
               registration != registrations_.constEnd() && registration->updater && shown.content) {
        registration->updater(shown.content, request);
    }
    // Centred inside the work area, by its frame; at its first size while hidden (where that fits).
    if (auto* window = qobject_cast<QWindow*>(shown.window)) {
        const WindowLook look = WindowLook::of(request.kind);
        if (!window->isVisible()) {
            limitToLook(window, look);
        }
        shown.placement->centred(window->isVisible() ? window->size() : look.size);
        window->show();
        window->raise();
        window->requestActivate();
    } else if (auto* widget = qobject_cast<QWidget*>(shown.window)) {
        widget->adjustSize();
        shown.placement->centred(widget->size());
        widget->show();
        bringToFront(widget);
    }
    presented_.removeAll(shown.window);
    presented_.removeAll(nullptr);
    presented_.append(shown.window);
    raiseAlerts();
}

QObject* WindowManager::window(WindowKind kind) const {
    return windows_.value(kind).window.data();
}

bool WindowManager::isShown(WindowKind kind) const {
    QObject* object = window(kind);
    if (auto* window = qobject_cast<QWindow*>(object)) {
        return window->isVisible();
    }
    if (auto* widget = qobject_cast<QWidget*>(object)) {
        return widget->isVisible();
    }
    return false;
}

QMessageBox* WindowManager::makeAlert(const QString& title, const QString& message,
                                      const QList<AlertButton>& buttons, AlertStyle style, bool question) {
    auto* box = new QMessageBox();
    box->setIcon(question ? QMessageBox::Question : boxIcon(style));
    // The title bar shows one line: the title's line breaks and controls become spaces there.
    box->setWindowTitle(DialogText::windowTitle(title));
    box->setTextFormat(Qt::PlainText);
    box->setText(title);
    box->setInformativeText(message);
    // The informative label does not follow setTextFormat() in every Qt version: make it plain too.
    if (auto* informative = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
        informative->setTextFormat(Qt::PlainText);
    }
    // Blocks the app's other windows until answered, as a modal alert does.
    box->setWindowModality(Qt::ApplicationModal);
    // One role for every button keeps them in the given order under every desktop's layout.
    for (qsizetype index = 0; index < buttons.size(); ++index) {
        const AlertButton& button = buttons.at(index);
        QPushButton* pushButton = box->addButton(button.title, QMessageBox::ActionRole);
        pushButton->setProperty(alertIndexProperty, int(index));
        if (button.keyEquivalent == QLatin1String("\r")) {
            box->setDefaultButton(pushButton);
        } else if (button.keyEquivalent == QLatin1String("\x1b")) {
            box->setEscapeButton(pushButton);
        }
    }
    return box;
}

QMessageBox* WindowManager::openAlert(const QString& title) const {
    for (const QPointer<QMessageBox>& box : alerts_) {
        if (box && box->text() == title) {
            return box;
        }
    }
    return nullptr;
}

QWindow* WindowManager::concernedWindow() const {
    const auto eligible = [this](QWindow* window) {
        const bool alert =
            std::any_of(alerts_.cbegin(), alerts_.cend(), [window](const QPointer<QMessageBox>& box) {
                return box && box->windowHandle() == window;
            });
        return window && window->isVisible() && window->type() != Qt::Popup &&
               window->type() != Qt::ToolTip && !alert;
    };
    if (QWindow* focused = QGuiApplication::focusWindow(); eligible(focused)) {
        return focused;
    }
    for (auto it = presented_.crbegin(); it != presented_.crend(); ++it) {
        QWindow* window = nullptr;
        if (auto* quickWindow = qobject_cast<QWindow*>(*it)) {
            window = quickWindow;
        } else if (auto* widget = qobject_cast<QWidget*>(*it)) {
            window = widget->windowHandle();
        }
        if (eligible(window)) {
            return window;
        }
    }
    return nullptr;
}

void WindowManager::raiseAlerts() {
    for (const QPointer<QMessageBox>& box : std::as_const(alerts_)) {
        if (box && box->isVisible()) {
            bringToFront(box);
        }
    }
}

QCoro::Task<int> WindowManager::showAlert(QString title, QString message, QList<AlertButton> buttons,
                                          AlertStyle style) {
    co_return co_await runAlert(std::move(title), std::move(message), std::move(buttons), style, false);
}

QCoro::Task<bool> WindowManager::confirm(QString title, QString message, QString confirmTitle,
                                         AlertStyle style) {
    const int response =
        co_await runAlert(std::move(title), std::move(message), confirmButtons(confirmTitle), style, true);
    co_return response == IWindowManager::firstButtonResponse;
}

QCoro::Task<int> WindowManager::runAlert(QString title, QString message, QList<AlertButton> buttons,
                                         AlertStyle style, bool question) {
    if (QMessageBox* open = openAlert(title)) {
        bringToFront(open);
        // Answered on a later turn, as every alert is: no caller resumes inside its own call.
        QTimer later;
        later.setSingleShot(true);
        later.start(0);
        co_await later;
        co_return IWindowManager::notShownResponse;
    }
    const QPointer<WindowManager> self(this);
    QPointer<QMessageBox> box = makeAlert(title, message, buttons, style, question);
    alerts_.append(box);
    // In front of the window it concerns (the window manager keeps a transient window above its
    // parent), not above every other application's windows.
    if (QWindow* concerned = concernedWindow()) {
        box->winId();
        box->windowHandle()->setTransientParent(concerned);
    }
    // Not open(): that makes it modal to a parent it does not have, which blocks nothing.
    box->show();
    bringToFront(box);
    co_await qCoro(box.data(), &QMessageBox::finished);
    int response = IWindowManager::firstButtonResponse + int(buttons.size());
    if (box) {
        QAbstractButton* clicked = box->clickedButton();
        if (clicked && clicked->property(alertIndexProperty).isValid()) {
            response = IWindowManager::firstButtonResponse + clicked->property(alertIndexProperty).toInt();
        }
        box->deleteLater();
    }
    if (self) {
        self->alerts_.removeAll(box);
        self->alerts_.removeAll(nullptr);
    }
    co_return response;
}
