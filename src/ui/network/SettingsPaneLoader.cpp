/*
 * Creates a QML view around a view model and settles who owns both: the view model passes to this
 * function on entry, and only a view that was built hands it on to the owner.
 */
#include "SettingsPaneLoader.h"

#include "DebugManager.h"
#include "UiEngine.h"

#include <QQmlComponent>
#include <QQuickItem>

QQuickItem* loadSettingsPane(const QString& path, const QString& propertyName, QObject* viewModel, QObject* owner) {
    QQmlComponent component(&UiEngine::shared(), QUrl(QStringLiteral("qrc:/qt/qml/Yorv/") + path));
    QObject* created = component.createWithInitialProperties({{propertyName, QVariant::fromValue(viewModel)}});
    auto* item = qobject_cast<QQuickItem*>(created);
    // Covers both a component that failed, where created is null, and a root object that is not an
    // item; deleting null does nothing.
    if (!item) {
        Log::error(path + QStringLiteral(" failed: ") + component.errorString());
        delete created;
        delete viewModel;
        return nullptr;
    }
    viewModel->setParent(owner);
    item->setParent(owner);
    return item;
}
