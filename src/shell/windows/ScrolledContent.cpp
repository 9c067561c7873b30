#include "ScrolledContent.h"

#include "DebugManager.h"
#include "UiEngine.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>

namespace {
constexpr char viewName[] = "scrolledContent";
} // namespace

bool ScrolledContent::place(QQuickWindow& window, QQuickItem& content, const QSize& least) {
    QQmlComponent component(&UiEngine::shared());
    component.setData(
        QByteArrayLiteral("import QtQuick\n"
                          "import QtQuick.Controls\n"
                          "Flickable {\n"
                          "    id: view\n"
                          "    required property Item content\n"
                          "    required property size least\n"
                          "    readonly property bool scrolls: view.contentWidth > view.width\n"
                          "        || view.contentHeight > view.height\n"
                          "    contentWidth: Math.max(view.width, view.least.width)\n"
                          "    contentHeight: Math.max(view.height, view.least.height)\n"
                          "    boundsBehavior: Flickable.StopAtBounds\n"
                          "    interactive: view.scrolls\n"
                          "    clip: view.scrolls\n"
                          "    ScrollBar.vertical: ScrollBar {\n"
                          "        policy: view.contentHeight > view.height\n"
                          "            ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff\n"
                          "    }\n"
                          "    ScrollBar.horizontal: ScrollBar {\n"
                          "        policy: view.contentWidth > view.width\n"
                          "            ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff\n"
                          "    }\n"
                          "    Component.onCompleted: {\n"
                          "        view.content.parent = view.contentItem;\n"
                          "        view.content.width = Qt.binding(() => view.contentWidth);\n"
                          "        view.content.height = Qt.binding(() => view.contentHeight);\n"
                          "    }\n"
                          "}\n"),
        QUrl(QStringLiteral("qrc:/orbel/shell/ScrolledContent.qml")));
    QObject* made = component.createWithInitialProperties(
        {{QStringLiteral("content"), QVariant::fromValue(&content)},
         {QStringLiteral("least"), least},
         // The window's own size from the start: its content item follows only once the window
         // is shown, and content first laid out at no size at all keeps traces of it.
         {QStringLiteral("width"), window.width()},
         {QStringLiteral("height"), window.height()}});
    auto* view = qobject_cast<QQuickItem*>(made);
    if (!view) {
        Log::error(QStringLiteral("Window content view failed: ") + component.errorString());
        delete made;
        return false;
    }
    view->setObjectName(QLatin1String(viewName));
    view->setParent(&window);
    view->setParentItem(window.contentItem());
    QObject::connect(window.contentItem(), &QQuickItem::widthChanged, view,
                     [view, &window] { view->setWidth(window.contentItem()->width()); });
    QObject::connect(window.contentItem(), &QQuickItem::heightChanged, view,
                     [view, &window] { view->setHeight(window.contentItem()->height()); });
    return true;
}

QQuickItem* ScrolledContent::view(const QQuickItem& content) {
    QQuickItem* holder = content.parentItem();
    QQuickItem* view = holder ? holder->parentItem() : nullptr;
    return view && view->objectName() == QLatin1String(viewName) ? view : nullptr;
}
