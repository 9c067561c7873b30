/*
 * Builds the settings view around a new controller, then ties their lifetimes together: the owner
 * holds the view and the view holds the controller. The window is watched before the managers are
 * configured, so the controller knows its visibility when device updates start.
 */
#include "SettingsContent.h"

#include "SettingsTabViewController.h"
#include "UiEngine.h"

#include <QQuickItem>
#include <QWindow>

QQuickItem* SettingsContent::create(const SettingsTabContext& context, QObject* owner) {
    auto* controller = new SettingsTabViewController;
    QQuickItem* item = UiEngine::createItem(UiEngine::shared(), QStringLiteral("settings/SettingsView.qml"),
                                            {{QStringLiteral("controller"), QVariant::fromValue(controller)}},
                                            QStringLiteral("Settings view"));
    if (!item) {
        // Nothing owns the controller yet.
        delete controller;
        return nullptr;
    }
    item->setParent(owner);
    // The controller (with the pages) goes with the view, after the view's bindings.
    controller->setParent(item);
    controller->watchWindow(qobject_cast<QWindow*>(owner));
    controller->configure(context.networkManager, context.deviceManager, context.systemNetworkingManager);
    return item;
}
