#include "UiEngine.h"

#include "IconImageProvider.h"

#include <QCoreApplication>
#include <QQmlEngine>

QQmlEngine& UiEngine::shared() {
    static QQmlEngine* engine = [] {
        auto* created = new QQmlEngine(QCoreApplication::instance());
        // The module's files are compiled into resources under this path.
        created->addImportPath(QStringLiteral("qrc:/qt/qml"));
        created->addImageProvider(QStringLiteral("icons"), new IconImageProvider);
        return created;
    }();
    return *engine;
}
