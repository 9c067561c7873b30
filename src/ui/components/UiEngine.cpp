#include "UiEngine.h"

#include "IconImageProvider.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QQuickStyle>

QQmlEngine& UiEngine::shared() {
    static QQmlEngine* engine = [] {
        auto* created = new QQmlEngine(QCoreApplication::instance());
        configure(*created);
        return created;
    }();
    return *engine;
}

void UiEngine::configure(QQmlEngine& engine) {
    // Takes effect for every engine that has not yet loaded Qt Quick Controls; set once per process.
    if (QQuickStyle::name() != QStringLiteral("Fusion")) {
        QQuickStyle::setStyle(QStringLiteral("Fusion"));
    }
    // The module's files are compiled into resources under this path.
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.addImageProvider(QStringLiteral("icons"), new IconImageProvider);
}
