#include "ScrolledContent.h"

#include "UiEngine.h"

#include <QGuiApplication>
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
// move), so the content could not be scrolled past a list that fills its width. Where the content
// is at its end that way, the wheel goes on to what is under the pointer (a map or a chart of it
// may take it).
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
        // Where something lies over the view there (a popup's overlay), it is that one's wheel.
        if (steps == 0 || !movesFurther(view_, steps > 0) ||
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
        const qreal room = view_.property("contentHeight").toReal() - view_.height();
        view_.setProperty("contentY", std::clamp(at + by, 0.0, room));
        return true;
    }

private:
    QQuickWindow& window_;
    QQuickItem& view_;
};
} // namespace

bool ScrolledContent::place(QQuickWindow& window, QQuickItem& content, const QSize& least) {
    QQuickItem* view = UiEngine::createItem(
        UiEngine::shared(), QStringLiteral("components/ScrolledContentView.qml"),
        {{QStringLiteral("content"), QVariant::fromValue(&content)},
         {QStringLiteral("least"), least},
         // The window's own size from the start: its content item follows only once the window
         // is shown, and content first laid out at no size at all keeps traces of it.
         {QStringLiteral("width"), window.width()},
         {QStringLiteral("height"), window.height()}},
        QStringLiteral("Window content view"));
    if (!view) {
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
