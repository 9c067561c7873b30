#include "PopupClickProbe.h"

#include <QCoreApplication>
#include <QJSValue>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace {
// The popup's own item (its frame), found from its content item.
QQuickItem* popupItemOf(QObject* popup) {
    auto* item = popup->property("contentItem").value<QQuickItem*>();
    while (item && !item->inherits("QQuickPopupItem")) {
        item = item->parentItem();
    }
    return item;
}

bool takesPointer(const QQuickItem& item) {
    if (item.acceptedMouseButtons() != Qt::NoButton) {
        return true;
    }
    const QObjectList& children = item.children();
    return std::any_of(children.begin(), children.end(),
                       [](const QObject* child) { return child->inherits("QQuickPointerHandler"); });
}

// Whether a shown, enabled item of the window's content under `point` (window coordinates) takes
// the pointer; the overlay, which holds the popups, left out.
bool takerAt(const QQuickItem& item, const QQuickItem* overlay, QPointF point) {
    if (!item.isVisible() || !item.isEnabled() || &item == overlay) {
        return false;
    }
    if (takesPointer(item) && item.contains(item.mapFromScene(point))) {
        return true;
    }
    const QList<QQuickItem*> children = item.childItems();
    return std::any_of(children.begin(), children.end(),
                       [&](const QQuickItem* child) { return takerAt(*child, overlay, point); });
}

QString describe(const QObject* object) {
    QStringList path;
    for (; object && path.size() < 4; object = qobject_cast<const QQuickItem*>(object)
                                                   ? static_cast<const QQuickItem*>(object)->parentItem()
                                                   : object->parent()) {
        path.prepend(object->objectName().isEmpty() ? QString::fromLatin1(object->metaObject()->className())
                                                    : object->objectName());
    }
    return path.join(QLatin1Char('/'));
}

bool opened(QObject* popup) {
    return popup->property("opened").toBool();
}
} // namespace

void PopupClickProbe::registerWith(QQmlEngine& engine) {
    auto* probe = new PopupClickProbe;
    probe->setParent(&engine);
    qmlRegisterSingletonInstance("Orbel.Test", 1, 0, "PopupClicks", probe);
}

bool PopupClickProbe::behind(const QObject* object) const {
    const auto* item = qobject_cast<const QQuickItem*>(object);
    if (!item && object) {
        item = qobject_cast<const QQuickItem*>(object->parent()); // a pointer handler's item
    }
    if (!item || !overlay_ || item->window() != overlay_->window()) {
        return false;
    }
    for (const QQuickItem* up = item; up; up = up->parentItem()) {
        if (up == overlay_) {
            return false;
        }
    }
    return true;
}

void PopupClickProbe::noteLeak(const QString& what) {
    const QString leak =
        QStringLiteral("a click at %1,%2 reached %3").arg(point_.x()).arg(point_.y()).arg(what);
    // One line for each thing reached, at its first point.
    const QString what_ = QStringLiteral(" reached ") + what;
    if (std::none_of(leaks_.begin(), leaks_.end(),
                     [&](const QString& known) { return known.endsWith(what_); })) {
        leaks_.append(leak);
    }
}

bool PopupClickProbe::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (clicking_ && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) &&
        behind(watched)) {
        noteLeak(describe(watched) + (type == QEvent::MouseButtonPress ? " (press)" : " (release)"));
    }
    return QObject::eventFilter(watched, event);
}

QVariantMap PopupClickProbe::clickOver(QObject* popupObject, int step, QJSValue reopen) {
    const QPointer<QObject> popup = popupObject;
    leaks_.clear();
    QQuickItem* frame = popupItemOf(popup);
    QQuickWindow* window = frame ? frame->window() : nullptr;
    if (!window || !opened(popup)) {
        return {{QStringLiteral("points"), 0},
                {QStringLiteral("leaks"), QStringList{"the popup is not open"}}};
    }
    overlay_ = frame->parentItem();
    const QRectF area = frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height()));
    QList<QPoint> points;
    for (qreal y = area.top() + 1; y < area.bottom() - 1; y += step) {
        for (qreal x = area.left() + 1; x < area.right() - 1; x += step) {
            if (takerAt(*window->contentItem(), overlay_, QPointF(x, y))) {
                points.append(QPointF(x, y).toPoint());
            }
        }
    }
    QList<QMetaObject::Connection> grabs;
    for (const QInputDevice* device : QInputDevice::devices()) {
        if (const auto* pointing = qobject_cast<const QPointingDevice*>(device)) {
            grabs.append(connect(pointing, &QPointingDevice::grabChanged, this,
                                 [this](QObject* grabber, QPointingDevice::GrabTransition transition) {
                                     if (clicking_ &&
                                         (transition == QPointingDevice::GrabExclusive ||
                                          transition == QPointingDevice::GrabPassive) &&
                                         behind(grabber)) {
                                         noteLeak(describe(grabber) + QStringLiteral(" (a grab)"));
                                     }
                                 }));
        }
    }
    QCoreApplication::instance()->installEventFilter(this);
    for (const QPoint point : std::as_const(points)) {
        if (!popup) {
            leaks_.append(QStringLiteral("a click at %1,%2 took the popup away (what showed it went)")
                              .arg(point_.x())
                              .arg(point_.y()));
            break;
        }
        if (!opened(popup)) {
            if (reopen.isCallable()) {
                reopen.call();
            } else {
                QMetaObject::invokeMethod(popup, "open");
            }
            if (!QTest::qWaitFor([popup] { return opened(popup); })) {
                leaks_.append(QStringLiteral("the popup did not open again"));
                break;
            }
        }
        point_ = point;
        clicking_ = true;
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, point);
        QCoreApplication::processEvents();
        clicking_ = false;
    }
    QCoreApplication::instance()->removeEventFilter(this);
    for (const auto& grab : std::as_const(grabs)) {
        disconnect(grab);
    }
    return {{QStringLiteral("points"), points.size()}, {QStringLiteral("leaks"), leaks_}};
}
