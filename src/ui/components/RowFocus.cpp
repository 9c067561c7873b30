#include "RowFocus.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QPointer>

#include <utility>
// The row's Accessible attached object, whose name Qt tells again itself when it changes (Qt 6.4
// offers no public way to watch it).
#include <QtQuick/private/qquickaccessibleattached_p.h>

namespace {
struct HeldRow {
    QPointer<QQuickItem> list;
    QPointer<QQuickItem> row;
    QString words; // what the row says now; what was told of it, once told
    QMetaObject::Connection watch;
    bool pending = false; // a telling of the row is queued
};

HeldRow& heldRow() {
    static HeldRow held;
    return held;
}

QString rowWords(const QQuickItem* row) {
    return row ? QQuickAccessibleAttached::property(row, "name").toString() : QString();
}

// Holds `row` as the current one of `list`, its words followed as they change (a new name of the
// focused object is told by Qt itself).
void holdRow(QQuickItem* list, QQuickItem* row) {
    HeldRow& held = heldRow();
    QObject::disconnect(held.watch);
    held.list = list;
    held.row = row;
    held.words = rowWords(row);
    if (auto* attached = row ? QQuickAccessibleAttached::attachedProperties(row) : nullptr) {
        held.watch = QObject::connect(attached, &QQuickAccessibleAttached::nameChanged, attached,
                                      [] { heldRow().words = rowWords(heldRow().row); });
    }
}

// Told after the events of the key or focus change that moved the row (the list's own focus
// event comes first: then the row).
void tellRowLater(QQuickItem* list) {
    if (std::exchange(heldRow().pending, true)) {
        return; // told once, for all the moves of one key or focus change
    }
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [list = QPointer(list)] {
            heldRow().pending = false;
            const QPointer<QQuickItem> row = heldRow().row;
            if (!list || !row || heldRow().list != list || !list->hasActiveFocus() ||
                !QAccessible::isActive()) {
                return;
            }
            QAccessibleEvent event(row.data(), QAccessible::Focus);
            QAccessible::updateAccessibility(&event);
        },
        Qt::QueuedConnection);
}
} // namespace

RowFocus::RowFocus(QObject* parent)
    : QObject(parent) {}

void RowFocus::tell(QQuickItem* list, QQuickItem* row) {
    holdRow(list, row);
    if (list && row) {
        tellRowLater(list);
    }
}

void RowFocus::follow(QQuickItem* list, QQuickItem* row) {
    const QString told = heldRow().list == list ? heldRow().words : QString();
    holdRow(list, row);
    if (list && row && heldRow().words != told) {
        tellRowLater(list);
    }
}

bool RowFocus::isFocusedRow(const QQuickItem* item) {
    const HeldRow& held = heldRow();
    return item && held.row == item && held.list && held.list->hasActiveFocus();
}
