#include "SettingsContent.h"

#include "DebugManager.h"
#include "SettingsTabViewController.h"
#include "UiEngine.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QWindow>

QQuickItem* SettingsContent::create(const SettingsTabContext& context, QObject* owner) {
    auto* controller = new SettingsTabViewController;
    QQmlComponent component(&UiEngine::shared(),
                            QUrl(QStringLiteral("qrc:/qt/qml/Yorv/settings/SettingsView.qml")));
    QObject* created = component.createWithInitialProperties(
        {{QStringLiteral("controller"), QVariant::fromValue(controller)}});
    auto* item = qobject_cast<QQuickItem*>(created);
    if (!item) {
        Log::error(QStringLiteral("Settings view failed: ") + component.errorString());
        delete created;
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
