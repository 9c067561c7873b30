#include "ScrolledContent.h"

#include "DebugManager.h"
#include "UiEngine.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleHints>
#include <QWheelEvent>

#include <algorithm>

namespace {
constexpr char viewName[] = "scrolledContent";

// The innermost scrolling view under `point` (in `from`'s coordinates) below `from`, or none.
QQuickItem* innermostFlickable(QQuickItem* from, QPointF point) {
    QQuickItem* found = nullptr;
    for (QQuickItem* item = from->childAt(point.x(), point.y()); item;
         item = item->childAt(point.x(), point.y())) {
        point = from->mapToItem(item, point);
        from = item;
        if (item->inherits("QQuickFlickable")) {
            found = item;
        }
    }
    return found;
}

// Whether the scrolling view `flickable` can move further up (`up`) or down.
bool movesFurther(const QQuickItem& flickable, bool up) {
    if (flickable.property("contentHeight").toReal() <= flickable.height()) {
        return false;
    }
    return !flickable.property(up ? "atYBeginning" : "atYEnd").toBool();
}

// In a window smaller than its content, a wheel turned up or down scrolls the content, but over
// a list of it that can still move that way, which takes it: Qt Quick's views take every wheel
// event over them, at their ends too (and one that moves sideways only turns it into a sideways
// move), so the content could not be scrolled past a list that fills its width.
class WheelPastInnerViews : public QObject {
public:
    WheelPastInnerViews(QQuickWindow& window, QQuickItem& view)
        : QObject(&view)
        , window_(window)
        , view_(view) {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Wheel) {
            return false;
        }
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const int steps = wheel->angleDelta().y();
        const qreal room = view_.property("contentHeight").toReal() - view_.height();
        // Where something lies over the view there (a popup's overlay), it is that one's wheel.
        if (steps == 0 || room <= 0 ||
            window_.contentItem()->childAt(wheel->position().x(), wheel->position().y()) != &view_) {
            return false;
        }
        const QQuickItem* inner = innermostFlickable(&view_, view_.mapFromScene(wheel->position()));
        if (inner && movesFurther(*inner, steps > 0)) {
            return false;
        }
        const qreal lines = QGuiApplication::styleHints()->wheelScrollLines();
        const qreal by = -steps / 120.0 * lines * 20;
        QMetaObject::invokeMethod(&view_, "cancelFlick"); // a flick under way would take it back
        const qreal at = view_.property("contentY").toReal();
        view_.setProperty("contentY", std::clamp(at + by, 0.0, room));
        return true;
    }

private:
    QQuickWindow& window_;
    QQuickItem& view_;
};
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
    new WheelPastInnerViews(window, *view); // owned by the view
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
