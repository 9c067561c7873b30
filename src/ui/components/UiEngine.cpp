#include "UiEngine.h"

#include "ControlPalette.h"
#include "DebugManager.h"
#include "IconImageProvider.h"
#include "KeyboardFocus.h"
#include "QuickAccessibility.h"
#include "WidgetStyle.h"

#include <QApplication>
#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QStyle>

namespace {
QQmlEngine* sharedEngine = nullptr;
}

QQmlEngine& UiEngine::shared() {
    if (!sharedEngine) {
        sharedEngine = new QQmlEngine(QCoreApplication::instance());
        configure(*sharedEngine);
    }
    return *sharedEngine;
}

void UiEngine::release() {
    delete sharedEngine;
    sharedEngine = nullptr;
}

void UiEngine::releaseUnused() {
    if (sharedEngine) {
        sharedEngine->collectGarbage();
        sharedEngine->trimComponentCache();
    }
}

QQuickItem* UiEngine::createItem(QQmlEngine& engine, const QString& file, const QVariantMap& properties,
                                 const QString& what) {
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Yorv/") + file));
    // Qt's making of a component that is not ready reads what it does not have.
    if (!component.isReady()) {
        Log::error(QStringLiteral("%1 failed: %2").arg(what, component.errorString()));
        return nullptr;
    }
    QObject* created = component.createWithInitialProperties(properties);
    auto* item = qobject_cast<QQuickItem*>(created);
    if (!item) {
        Log::error(QStringLiteral("%1 failed: %2").arg(what, component.errorString()));
        delete created;
    }
    return item;
}

void UiEngine::useFusionStyle() {
    // Takes effect for every engine that has not yet loaded Qt Quick Controls; set once per process.
    if (QQuickStyle::name() != QStringLiteral("Fusion")) {
        QQuickStyle::setStyle(QStringLiteral("Fusion"));
    }
    // Setting a widget style resets the application's palette: only once, before anything is shown.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) &&
        !qobject_cast<WidgetStyle*>(QApplication::style())) {
        QApplication::setStyle(new WidgetStyle);
    }
}

void UiEngine::configure(QQmlEngine& engine) {
    useFusionStyle();
    ControlPalette::install();
    QuickAccessibility::install();
    KeyboardFocus::install();
    // The module's files are compiled into resources under this path.
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.addImageProvider(QStringLiteral("icons"), new IconImageProvider);
}
