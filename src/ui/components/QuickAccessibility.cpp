#include "QuickAccessibility.h"

#include "RowFocus.h"

#include <QAccessible>
#include <QQuickItem>
// Qt's own accessible item, made for every accessible item as Qt makes it (Qt 6.4 offers no public
// way to correct what it says).
#include <QtQuick/private/qaccessiblequickitem_p.h>
#include <QtQuick/private/qquickitem_p.h>

namespace {
class AccessibleQuickItem : public QAccessibleQuickItem {
public:
    using QAccessibleQuickItem::QAccessibleQuickItem;

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleQuickItem::state();
        if (!item()->isEnabled()) {
            state.disabled = true;
        }
        if (role() == QAccessible::ListItem || role() == QAccessible::Row) {
            // A row that holds the focus itself (a list view's), or a list's current row.
            state.focusable = true;
            state.focused = state.focused || RowFocus::isFocusedRow(item());
        }
        return state;
    }

    // A password field's text as drawn (its bullets), also through the text interface, which
    // reads it here; its name as its label.
    QString text(QAccessible::Text type) const override {
        if (role() == QAccessible::EditableText && QAccessibleQuickItem::state().passwordEdit) {
            if (type == QAccessible::Name) {
                return item()->property("accessibleName").toString();
            }
            if (type == QAccessible::Value) {
                return item()->property("displayText").toString();
            }
        }
        // A field's placeholder, which Qt gives as its description, is its name too where it
        // names the field: said once.
        if (type == QAccessible::Description) {
            const QString description = QAccessibleQuickItem::text(type);
            return description == text(QAccessible::Name) ? QString() : description;
        }
        return QAccessibleQuickItem::text(type);
    }
};

// Each change of the item's availability (its own enabled, or its container's) is told as it
// happens, as Qt's widgets tell theirs: a screen reader keeps the states it last read.
void tellAvailability(QQuickItem* item) {
    QObject::connect(item, &QQuickItem::enabledChanged, item, [item] {
        if (!QAccessible::isActive()) {
            return;
        }
        QAccessible::State changed;
        changed.disabled = true;
        QAccessibleStateChangeEvent event(item, changed);
        QAccessible::updateAccessibility(&event);
    });
}

// Asked after Qt's own factories have passed over the item's more particular classes, as Qt's
// own is for a plain item: every accessible item gets the mended interface.
QAccessibleInterface* accessibleQuickItem(const QString& className, QObject* object) {
    if (className != QLatin1String("QQuickItem")) {
        return nullptr;
    }
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item || !QQuickItemPrivate::get(item)->isAccessible) {
        return nullptr;
    }
    tellAvailability(item);
    return new AccessibleQuickItem(item);
}
} // namespace

void QuickAccessibility::install() {
    static const bool installed = (QAccessible::installFactory(accessibleQuickItem), true);
    Q_UNUSED(installed);
}
