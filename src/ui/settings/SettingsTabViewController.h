#pragma once

#include "DeviceManagerRef.h"
#include "ListenerList.h"
#include "SettingsTabContext.h"
#include "SettingsTabKind.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

class DeviceState;
class QQmlEngine;
class QWindow;

// The settings window's tabs. Which tabs exist follows the device state: rebuilt from scratch,
// with new pages and view models, after every state change. Pressing Alt adds a "Discovery" tab,
// which stays until the next rebuild. The pages go into the page
// container the window's view gives; only the selected one is visible. While the window is hidden
// the controller does no work: a state change is remembered and the tabs are rebuilt on the next
// show.
class SettingsTabViewController : public QObject, public Listener {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings window with the managers")

    // Each {label, icon, hasPage}, in order.
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY tabsChanged)
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(
        QQuickItem* pageContainer READ pageContainer WRITE setPageContainer NOTIFY pageContainerChanged)

public:
    // Builds a tab's page, or returns null for an empty page.
    using PageFactory =
        std::function<QQuickItem*(SettingsTabKind kind, const SettingsTabContext&, QObject* owner)>;

    // The pages of SettingsTabFactories.
    explicit SettingsTabViewController(QObject* parent = nullptr);
    SettingsTabViewController(PageFactory factory, QObject* parent = nullptr);
    ~SettingsTabViewController() override;

    // Keeps the managers (the device manager weakly when it is a QObject), listens to the device
    // manager and builds the tabs for its state.
    void configure(INetworkManager* networkManager, IDeviceManager* deviceManager,
                   SystemNetworkingManager* systemNetworkingManager);

    // Drops every tab (and its page and view model) and adds those of the state.
    void updateTabs(const DeviceState& state);
    // Alt was pressed: adds the Discovery tab, the last one, when it is not there. Releasing Alt
    // keeps it (a click on it often needs Alt up: window managers take Alt+click); the next
    // rebuild leaves it out.
    void altKeyPressed();
    // Selects the next tab (step 1) or the previous one (-1), round the ends.
    void selectNeighbour(int step);
    // Whether the window shows; a state change while hidden waits for the next show.
    void setShown(bool shown);
    bool isShown() const { return shown_; }
    // Follows the window: its visibility, an Alt press (also one held when the window is
    // activated), and the keys that change tabs (Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PageDown/PageUp;
    // steppedByKey() follows the change they make, wherever the focus was).
    void watchWindow(QWindow* window);

    QList<SettingsTabKind> tabKinds() const;
    // The tab labels; an empty label for the Networks tab's bare slot.
    QStringList labels() const;
    QVariantList tabs() const;
    int currentIndex() const { return currentIndex_; }
    void setCurrentIndex(int index);
    // The page of a tab; null for an empty page.
    QQuickItem* page(int index) const;
    QQuickItem* pageContainer() const { return pageContainer_; }
    void setPageContainer(QQuickItem* container);
    // How many rebuilds have run; for tests.
    int rebuildCount() const { return rebuildCount_; }

signals:
    // The tabs and their pages are about to be replaced (the view keeps the focus it had on them).
    void tabsAboutToChange();
    void tabsChanged();
    void currentIndexChanged();
    void pageContainerChanged();
    // One of the keys that change tabs selected another tab.
    void steppedByKey();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Tab {
        SettingsTabKind kind;
        bool bare = false; // the Networks slot without a device configuration
        QPointer<QQuickItem> page;
        QPointer<QObject> owner; // the page and its view model
    };

    Tab makeTab(SettingsTabKind kind);
    void addTab(Tab tab);
    static void discard(const Tab& tab);
    void placePages();
    void announceTabs();
    void onDeviceUpdate(const DeviceUpdate& update);
    void rebuildPending();

    PageFactory factory_;
    INetworkManager* networkManager_ = nullptr;
    DeviceManagerRef deviceManager_;
    IDeviceManager* registeredWith_ = nullptr;
    QPointer<SystemNetworkingManager> systemNetworkingManager_;
    QList<Tab> tabs_;
    int currentIndex_ = -1;
    QPointer<QQuickItem> pageContainer_;
    bool shown_ = true;
    bool rebuildWaiting_ = false;
    bool announcingTabs_ = false;
    int rebuildCount_ = 0;
};
