/*
 * Turns a tab kind into a function that builds its page. Each factory makes a view model under
 * `owner`, except for the general page, and passes it to `createView()`, which loads the QML on
 * the engine `engineFor()` finds. A null result means a required service is absent or the view
 * failed to load, and callers must allow for both.
 */
#include "SettingsTabFactories.h"

#include "ComputersViewModel.h"
#include "DeviceViewModel.h"
#include "DiscoverySettingsViewModel.h"
#include "ManageViewModel.h"
#include "NetworksViewModel.h"
#include "UiEngine.h"

#include <QQmlEngine>
#include <QQuickItem>

SettingsTabFactory SettingsTabFactories::factory(SettingsTabKind kind) {
    switch (kind) {
    case SettingsTabKind::networks:
        return &SettingsTabFactories::networks;
    case SettingsTabKind::computers:
        return &SettingsTabFactories::computers;
    case SettingsTabKind::orbel:
        return &SettingsTabFactories::orbel;
    case SettingsTabKind::general:
        return &SettingsTabFactories::general;
    case SettingsTabKind::manage:
        return &SettingsTabFactories::manage;
    case SettingsTabKind::discovery:
        return &SettingsTabFactories::discovery;
    }
    // Reached only by a value outside the enum, as the switch covers each kind.
    return nullptr;
}

QQuickItem* SettingsTabFactories::networks(const SettingsTabContext& context, QObject* owner) {
    // The view model takes both managers by reference, so neither may be null here. The device
    // pages take the pointer itself and are built without this check.
    if (!context.networkManager || !context.deviceManager) {
        return nullptr;
    }
    return createView(QStringLiteral("network/NetworkSettingsView.qml"),
                      new NetworksViewModel(*context.networkManager, *context.deviceManager, owner), owner);
}

QQuickItem* SettingsTabFactories::discovery(const SettingsTabContext& context, QObject* owner) {
    if (!context.systemNetworkingManager) {
        return nullptr;
    }
    return createView(QStringLiteral("network/DiscoverySettingsView.qml"),
                      new DiscoverySettingsViewModel(*context.systemNetworkingManager, {}, owner), owner);
}

QQuickItem* SettingsTabFactories::computers(const SettingsTabContext& context, QObject* owner) {
    return createView(QStringLiteral("device/SettingsComputersView.qml"),
                      new ComputersViewModel(context.deviceManager, owner), owner);
}

QQuickItem* SettingsTabFactories::orbel(const SettingsTabContext& context, QObject* owner) {
    return createView(QStringLiteral("device/DeviceView.qml"),
                      new DeviceViewModel(context.deviceManager, owner), owner);
}

QQuickItem* SettingsTabFactories::general(const SettingsTabContext&, QObject* owner) {
    // The view makes its own view model.
    return createView(QStringLiteral("device/GeneralSettingsView.qml"), nullptr, owner);
}

QQuickItem* SettingsTabFactories::manage(const SettingsTabContext& context, QObject* owner) {
    return createView(QStringLiteral("device/ManageView.qml"),
                      new ManageViewModel(context.deviceManager, std::nullopt, owner), owner);
}

QQmlEngine& SettingsTabFactories::engineFor(QObject* owner) {
    // Starts at `owner` itself: the tab controller gives a page's owner the QML context of its
    // container, so the first step normally finds the window's engine.
    for (QObject* object = owner; object; object = object->parent()) {
        if (QQmlEngine* engine = qmlEngine(object)) {
            return *engine;
        }
    }
    return UiEngine::shared();
}

QQuickItem* SettingsTabFactories::createView(const QString& path, QObject* viewModel, QObject* owner) {
    QQmlEngine& engine = engineFor(owner);
    QVariantMap properties;
    // Without a view model the property is left out altogether, as for the general page.
    if (viewModel) {
        properties.insert(QStringLiteral("model"), QVariant::fromValue(viewModel));
    }
    QQuickItem* item = UiEngine::createItem(engine, path, properties, QStringLiteral("Settings tab ") + path);
    if (!item) {
        // Deleted now, because it would otherwise stay under `owner` with no view to serve.
        delete viewModel;
        return nullptr;
    }
    // Sets ownership only. The page is not visible in a window until it also gets a parent item,
    // which the tab controller does when placing pages.
    item->setParent(owner);
    return item;
}
