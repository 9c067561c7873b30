/*
 * Keeps the list of settings tabs in step with the device's state and owns their pages. A device
 * update queues a rebuild, which runs at once if the window is shown or waits for `setShown()` if
 * not. `updateTabs()` builds the new list, places and announces it, and only then discards the old
 * pages. Selection lives here too: the view, the keyboard and rebuilds change one index, and
 * `placePages()` makes that tab's page the visible one. An event filter on the window adds the
 * discovery tab on Alt and steps through tabs.
 */
#include "SettingsTabViewController.h"

#include "DeviceState.h"
#include "IDeviceManager.h"
#include "SettingsTabFactories.h"
#include "SystemNetworkingManager.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTimer>
#include <QWindow>

namespace {
QQuickItem* tablePage(SettingsTabKind kind, const SettingsTabContext& context, QObject* owner) {
    const SettingsTabFactory factory = SettingsTabFactories::factory(kind);
    return factory ? factory(context, owner) : nullptr;
}

// Decides whether the networks and orbel tabs appear. A state not listed here shows them, so a new
// state that should hide them must be added.
bool showsNetworks(DeviceState::Case state) {
    switch (state) {
    case DeviceState::detected:
    case DeviceState::initializing:
    case DeviceState::initialized:
    case DeviceState::disconnected:
    case DeviceState::rebootRequired:
        return false;
    default:
        return true;
    }
}
} // namespace

SettingsTabViewController::SettingsTabViewController(QObject* parent)
    : SettingsTabViewController(&tablePage, parent) {}

SettingsTabViewController::SettingsTabViewController(PageFactory factory, QObject* parent)
    : QObject(parent)
    , factory_(std::move(factory)) {}

SettingsTabViewController::~SettingsTabViewController() {
    // Unregisters only if the reference still yields the manager the listener was added to.
    if (IDeviceManager* manager = deviceManager_.get(); manager && manager == registeredWith_) {
        manager->removeListener(*this);
    }
    for (const Tab& tab : std::as_const(tabs_)) {
        discard(tab);
    }
}

void SettingsTabViewController::discard(const Tab& tab) {
    // The page goes before its view model: its bindings still read the model while it goes. It
    // goes visible: a hidden page's items would each turn visible, running their bindings, as
    // the page lets go of them.
    if (QQuickItem* page = tab.page) {
        page->setParentItem(nullptr);
        page->setVisible(true);
        delete page;
    }
    delete tab.owner.data();
}

void SettingsTabViewController::configure(INetworkManager* networkManager, IDeviceManager* deviceManager,
                                          SystemNetworkingManager* systemNetworkingManager) {
    networkManager_ = networkManager;
    deviceManager_ = DeviceManagerRef(deviceManager);
    systemNetworkingManager_ = systemNetworkingManager;
    if (!deviceManager) {
        return;
    }
    registeredWith_ = deviceManager;
    // The manager keeps the callback, so it holds a guarded pointer and does nothing once the
    // controller has been destroyed.
    const QPointer<SettingsTabViewController> self(this);
    deviceManager->addListener(*this, [self](const DeviceUpdate& update) {
        if (self) {
            self->onDeviceUpdate(update);
        }
    });
    // Builds the first tabs straight away instead of waiting for an update. Without a device
    // manager this is not reached and the list stays empty.
    updateTabs(deviceManager->deviceState());
}

void SettingsTabViewController::onDeviceUpdate(const DeviceUpdate& update) {
    if (update.kind() != DeviceUpdate::Kind::deviceState) {
        return;
    }
    // The rebuild runs on a later turn; none runs once the controller is gone.
    QTimer::singleShot(0, this, [this, state = update.newState()] {
        if (shown_) {
            updateTabs(state);
        } else {
            // Only the need to rebuild is remembered, not the state. `setShown()` asks the manager
            // for the current one, so several changes while hidden cost a single rebuild.
            rebuildWaiting_ = true;
        }
    });
}

void SettingsTabViewController::setShown(bool shown) {
    shown_ = shown;
    if (shown_ && rebuildWaiting_) {
        rebuildWaiting_ = false;
        if (IDeviceManager* manager = deviceManager_.get()) {
            updateTabs(manager->deviceState());
        }
    }
}

// Replaces the whole list, even when the kinds come out the same. A discovery tab is not carried
// over; Alt has to bring it back.
void SettingsTabViewController::updateTabs(const DeviceState& state) {
    ++rebuildCount_;
    rebuildWaiting_ = false;
    emit tabsAboutToChange();
    // (A kind and a flag rather than an optional: g++ 12 at -O2 takes the optional's value for
    // uninitialised.)
    const bool hadSelection = currentIndex_ >= 0 && currentIndex_ < tabs_.size();
    // The general kind is a mere filler here, ignored when there was no selection.
    const SettingsTabKind selected = hadSelection ? tabs_.at(currentIndex_).kind : SettingsTabKind::general;
    // Empties the member but keeps the old pages alive, so the view can move to the new ones
    // before the old are deleted.
    const QList<Tab> old = std::exchange(tabs_, {});
    currentIndex_ = -1;

    if (showsNetworks(state.kind())) {
        addTab(makeTab(SettingsTabKind::networks));
        if (state.kind() == DeviceState::connectedAuthenticated) {
            addTab(makeTab(SettingsTabKind::computers));
        }
        addTab(makeTab(SettingsTabKind::orbel));
    }
    addTab(makeTab(SettingsTabKind::general));
    addTab(makeTab(SettingsTabKind::manage));

    // The selected tab stays selected when the new list has it.
    currentIndex_ = 0;
    for (int index = 0; hadSelection && index < tabs_.size(); ++index) {
        if (tabs_.at(index).kind == selected) {
            currentIndex_ = index;
        }
    }
    placePages();
    announceTabs();
    for (const Tab& tab : old) {
        discard(tab);
    }
}

SettingsTabViewController::Tab SettingsTabViewController::makeTab(SettingsTabKind kind) {
    Tab tab{kind, false, nullptr, nullptr};
    IDeviceManager* deviceManager = deviceManager_.get();
    // Without a device configuration the networks tab is bare: it takes its place in the list with
    // an empty label and icon, and has neither owner nor page.
    if (kind == SettingsTabKind::networks && !(deviceManager && deviceManager->configuration())) {
        tab.bare = true;
        return tab;
    }
    // One owner per tab gathers the page and its view model, so `discard()` can remove a tab
    // without touching the others.
    auto* owner = new QObject(this);
    // The page is built on the engine of the window's view.
    if (pageContainer_) {
        if (QQmlContext* context = qmlContext(pageContainer_)) {
            // `engineFor()` looks for an engine from this owner upwards. Giving the owner the
            // container's context must come before the factory call, or the page could land on
            // another engine.
            QQmlEngine::setContextForObject(owner, context);
        }
    }
    tab.owner = owner;
    tab.page = factory_(
        kind, SettingsTabContext{networkManager_, deviceManager, systemNetworkingManager_.data()}, owner);
    return tab;
}

void SettingsTabViewController::addTab(Tab tab) {
    tabs_.append(std::move(tab));
}

void SettingsTabViewController::altKeyPressed() {
    // Alt can be pressed repeatedly, and the tab must be added once.
    for (const Tab& tab : std::as_const(tabs_)) {
        if (tab.kind == SettingsTabKind::discovery) {
            return;
        }
    }
    emit tabsAboutToChange();
    // Appended at the end, so existing indexes, the selected one included, keep their meaning.
    addTab(makeTab(SettingsTabKind::discovery));
    placePages();
    announceTabs();
}

void SettingsTabViewController::selectNeighbour(int step) {
    if (!tabs_.isEmpty()) {
        // Adding the size before the remainder keeps a step back from going negative: with 5 tabs,
        // -1 from index 0 gives 4, and +1 from index 4 gives 0.
        setCurrentIndex(int((currentIndex_ + step + tabs_.size()) % tabs_.size()));
    }
}

void SettingsTabViewController::watchWindow(QWindow* window) {
    if (!window) {
        return;
    }
    window->installEventFilter(this);
    // The signal reports later changes only, so the present visibility is read directly.
    shown_ = window->isVisible();
    connect(window, &QWindow::visibleChanged, this, &SettingsTabViewController::setShown);
}

namespace {
// +1 or -1 for the keys that step through a tabbed window's tabs (Ctrl+Tab, Ctrl+Shift+Tab,
// Ctrl+PageDown, Ctrl+PageUp), else 0.
int tabStep(const QKeyEvent& key) {
    // Alt is excluded, leaving combinations such as Ctrl+Alt+Tab alone.
    if (!key.modifiers().testFlag(Qt::ControlModifier) || key.modifiers().testFlag(Qt::AltModifier)) {
        return 0;
    }
    switch (key.key()) {
    case Qt::Key_Tab:
        return key.modifiers().testFlag(Qt::ShiftModifier) ? -1 : 1;
    // Qt usually reports Shift+Tab as this key, not as Tab with a modifier.
    case Qt::Key_Backtab:
        return -1;
    case Qt::Key_PageDown:
        return 1;
    case Qt::Key_PageUp:
        return -1;
    default:
        return 0;
    }
}
} // namespace

// Returning true consumes the event. Tab-stepping keys are consumed, while a press of Alt adds its
// tab and still travels on to the window.
bool SettingsTabViewController::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Alt) {
            altKeyPressed();
        } else if (const int step = tabStep(*key)) {
            const int from = currentIndex_;
            selectNeighbour(step);
            // With a single tab the step lands where it began, so no signal is sent, though the
            // key is still consumed.
            if (currentIndex_ != from) {
                emit steppedByKey();
            }
            return true;
        }
        break;
    }
    case QEvent::ShortcutOverride:
        // Ours before any control's own use of the keys (a text field's Ctrl+Tab).
        if (tabStep(*static_cast<QKeyEvent*>(event)) != 0) {
            // Accepting the override makes Qt deliver the keys as an ordinary key press, which the
            // case above then handles, instead of trying them as a shortcut.
            event->accept();
            return true;
        }
        break;
    case QEvent::FocusIn:
        // If Alt went down before the window had focus, no key press arrives here, so the held
        // modifier is checked instead.
        if (QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier)) {
            altKeyPressed();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

QList<SettingsTabKind> SettingsTabViewController::tabKinds() const {
    QList<SettingsTabKind> kinds;
    for (const Tab& tab : tabs_) {
        kinds.append(tab.kind);
    }
    return kinds;
}

QStringList SettingsTabViewController::labels() const {
    QStringList labels;
    for (const Tab& tab : tabs_) {
        labels.append(tab.bare ? QString() : SettingsTabLook::of(tab.kind).label);
    }
    return labels;
}

QVariantList SettingsTabViewController::tabs() const {
    QVariantList list;
    for (const Tab& tab : tabs_) {
        const SettingsTabLook look = SettingsTabLook::of(tab.kind);
        list.append(QVariantMap{{QStringLiteral("label"), tab.bare ? QString() : look.label},
                                {QStringLiteral("icon"), tab.bare ? QString() : look.icon},
                                {QStringLiteral("hasPage"), !tab.page.isNull()}});
    }
    return list;
}

void SettingsTabViewController::announceTabs() {
    // The view's tab bar rebuilds its buttons and moves its own index meanwhile: the selection is
    // the controller's, announced after.
    announcingTabs_ = true;
    emit tabsChanged();
    announcingTabs_ = false;
    // Sent even when the number is unchanged, since the list behind it is new and the tab bar may
    // have moved its own index.
    emit currentIndexChanged();
}

void SettingsTabViewController::setCurrentIndex(int index) {
    // Ignores the tab bar's writes while it rebuilds its buttons, which would otherwise replace
    // the controller's selection. The equality check also ends the loop of a view that writes back
    // the index it was just told.
    if (announcingTabs_ || index == currentIndex_ || index < 0 || index >= tabs_.size()) {
        return;
    }
    currentIndex_ = index;
    placePages();
    emit currentIndexChanged();
}

QQuickItem* SettingsTabViewController::page(int index) const {
    return index >= 0 && index < tabs_.size() ? tabs_.at(index).page.data() : nullptr;
}

void SettingsTabViewController::setPageContainer(QQuickItem* container) {
    if (container == pageContainer_) {
        return;
    }
    if (pageContainer_) {
        // A replaced container must no longer trigger a new layout when it is resized.
        disconnect(pageContainer_, nullptr, this, nullptr);
    }
    pageContainer_ = container;
    if (container) {
        connect(container, &QQuickItem::widthChanged, this, &SettingsTabViewController::placePages);
        connect(container, &QQuickItem::heightChanged, this, &SettingsTabViewController::placePages);
    }
    placePages();
    emit pageContainerChanged();
}

// Run after a change of list, selection, container or container size. It sets the visual parent
// only; the tab's owner keeps ownership.
void SettingsTabViewController::placePages() {
    for (int index = 0; index < tabs_.size(); ++index) {
        QQuickItem* page = tabs_.at(index).page;
        if (!page) {
            continue;
        }
        // Without a container the pages keep their place and size, and only their visibility is
        // updated.
        if (pageContainer_) {
            page->setParentItem(pageContainer_);
            page->setPosition(QPointF(0, 0));
            page->setSize(pageContainer_->size());
        }
        page->setVisible(index == currentIndex_);
    }
}
