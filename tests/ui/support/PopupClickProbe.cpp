/*
 * clickOver() lists what takes the pointer in the window, samples the popup's area on a grid,
 * groups the points by what lies under them and clicks once for each group. During a click, an
 * application-wide event filter and the devices' grabChanged signals report to noteLeak() whatever
 * behind() finds outside the overlay. overlay_, point_, clicking_ and leaks_ carry the state of
 * the run from clickOver() to those callbacks.
 */
#include "PopupClickProbe.h"

#include <QCoreApplication>
#include <QHash>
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
    // Climbs from the content item and compares by class name, as the popup item's class is
    // private to Qt. Gives null when no such ancestor exists, which clickOver() reports as a popup
    // that is not open.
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
    // Pointer handlers are QObject children of their item and not child items, so childItems()
    // would miss them.
    const QObjectList& children = item.children();
    return std::any_of(children.begin(), children.end(),
                       [](const QObject* child) { return child->inherits("QQuickPointerHandler"); });
}

// The shown, enabled items under `item` that take the pointer, in the order the window delivers
// to them (the topmost last), with their boxes in the window; `overlay` (which holds the popups)
// and what is under it counts as the popup's.
struct Taker {
    const QQuickItem* item;
    QRectF box;
    bool behind;
};

void collectTakers(const QQuickItem& item, const QQuickItem* overlay, bool behind, QList<Taker>& takers) {
    // Visibility and enabling are inherited, so nothing below a hidden or disabled item can take
    // the pointer either.
    if (!item.isVisible() || !item.isEnabled()) {
        return;
    }
    // Turns false at the overlay and stays false for its whole subtree.
    behind = behind && &item != overlay;
    if (takesPointer(item)) {
        takers.append({&item, item.mapRectToScene(QRectF(0, 0, item.width(), item.height())), behind});
    }
    const QList<QQuickItem*> children = item.childItems();
    for (const QQuickItem* child : children) {
        collectTakers(*child, overlay, behind, takers);
    }
}

bool takes(const Taker& taker, QPointF point) {
    // The box rules out most points cheaply. The item's own contains(), in its own coordinates,
    // then decides for rotated or specially shaped items, whose box covers more than they do.
    return taker.box.contains(point) && taker.item->contains(taker.item->mapFromScene(point));
}

// At most four names, outermost first. Items climb by visual parent, other objects by QObject
// parent: a handler "tap" on "row" in "list" in "page" gives "page/list/row/tap", whatever holds
// the page.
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
    // Null, an item in another window and an overlay that has gone all count as not behind. So
    // does the window itself, which is no item although its mouse events pass the filter too.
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
    // The point differs between clicks, so known lines are compared by their ending: "a click at
    // 10,20 reached page/list (press)" keeps out the same at 30,20. The press and the release of
    // one item still give two lines.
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
    // The filter only watches; the event goes on to its receiver, so the click acts as it would
    // without the probe.
    return QObject::eventFilter(watched, event);
}

QVariantMap PopupClickProbe::clickOver(QObject* popupObject, int step, QJSValue reopen) {
    // A click may destroy the popup, and the loop below has to notice that.
    const QPointer<QObject> popup = popupObject;
    leaks_.clear();
    QQuickItem* frame = popupItemOf(popup);
    QQuickWindow* window = frame ? frame->window() : nullptr;
    if (!window || !opened(popup)) {
        // The reason goes into leaks, so a test that expects no leaks fails here and does not pass
        // for want of clicks.
        return {{QStringLiteral("points"), 0},
                {QStringLiteral("leaks"), QStringList{"the popup is not open"}}};
    }
    overlay_ = frame->parentItem();
    const QRectF area = frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height()));
    QList<Taker> takers;
    // The popup's own takers are collected too, since they help to tell one place from another.
    collectTakers(*window->contentItem(), overlay_, true, takers);
    // The points every `step` px over what takes the pointer behind the popup, by what takes it
    // there, behind the popup and in it: a click acts alike at each point of one such place, so
    // one click, at its middle point, stands for them all.
    QList<QList<QPoint>> places;
    QHash<QList<const QQuickItem*>, qsizetype> placeOf;
    qsizetype points = 0;
    // `step` must be positive, or the loops never end. The points start one pixel inside the
    // frame: with a left edge at 50, a width of 100 and a step of 6, x runs 51, 57, ... 147, which
    // is 17 columns.
    for (qreal y = area.top() + 1; y < area.bottom() - 1; y += step) {
        for (qreal x = area.left() + 1; x < area.right() - 1; x += step) {
            const QPointF point(x, y);
            QList<const QQuickItem*> takersHere;
            bool overBehind = false;
            for (const Taker& taker : std::as_const(takers)) {
                if (takes(taker, point)) {
                    // Takers are tried in one fixed order, so points over the same items give
                    // equal lists, and the list can serve as the key.
                    takersHere.append(taker.item);
                    overBehind = overBehind || taker.behind;
                }
            }
            // Nothing behind takes the pointer here, so a click could not show a leak.
            if (!overBehind) {
                continue;
            }
            ++points;
            auto place = placeOf.constFind(takersHere);
            if (place == placeOf.constEnd()) {
                // The hash holds an index into `places`, which stays right as that list grows.
                place = placeOf.insert(takersHere, places.size());
                places.append(QList<QPoint>());
            }
            places[place.value()].append(point.toPoint());
        }
    }
    QList<QMetaObject::Connection> grabs;
    // A grab is no event sent to an object, so the filter cannot see it; the pointing devices
    // announce it instead.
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
    for (const QList<QPoint>& place : std::as_const(places)) {
        // A place is made together with its first point, so it is never empty. The middle is by
        // scan order: of 5 points the third, index 2.
        const QPoint point = place.at(place.size() / 2);
        if (!popup) {
            leaks_.append(QStringLiteral("a click at %1,%2 took the popup away (what showed it went)")
                              .arg(point_.x())
                              .arg(point_.y()));
            break;
        }
        // An earlier click closed the popup. clicking_ is false here, so what reopening sets off
        // is not taken for a leak.
        if (!opened(popup)) {
            if (reopen.isCallable()) {
                reopen.call();
            } else {
                QMetaObject::invokeMethod(popup, "open");
            }
            // "opened" turns true only once the enter transition is over, so the next click meets
            // the popup at rest.
            if (!QTest::qWaitFor([popup] { return opened(popup); })) {
                leaks_.append(QStringLiteral("the popup did not open again"));
                break;
            }
        }
        point_ = point;
        clicking_ = true;
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, point);
        // Events the click has posted are delivered while clicking_ is still true, so they count
        // for this point.
        QCoreApplication::processEvents();
        clicking_ = false;
    }
    // Reached after an early break as well, so a later run does not report through leftover
    // connections.
    QCoreApplication::instance()->removeEventFilter(this);
    for (const auto& grab : std::as_const(grabs)) {
        disconnect(grab);
    }
    return {{QStringLiteral("points"), points},
            {QStringLiteral("clicks"), places.size()},
            {QStringLiteral("leaks"), leaks_}};
}
