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
// with new pages and view models, after every state change. A "Discovery" tab comes while Alt is
// held and goes when Alt is released unless it is the selected tab. The pages go into the page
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
    Q_PROPERTY(QQuickItem* pageContainer READ pageContainer WRITE setPageContainer NOTIFY pageContainerChanged)

public:
    // Builds a tab's page, or returns null for an empty page.
    using PageFactory = std::function<QQuickItem*(SettingsTabKind kind, const SettingsTabContext&, QObject* owner)>;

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
    // The Alt key's state changed (pressed or released).
    void altKeyChanged(bool altDown);
    // Whether the window shows; a state change while hidden waits for the next show.
    void setShown(bool shown);
    bool isShown() const { return shown_; }
    // Follows the window: its visibility, Alt press and release, and the Alt state again each time
    // it is activated (a release outside the window reaches no event filter).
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
    void tabsChanged();
    void currentIndexChanged();
    void pageContainerChanged();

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
    void removeTab(int index);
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
