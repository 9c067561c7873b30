#include "RowFocus.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QPointer>
#include <QQmlProperty>
#include <QtQml/qqml.h>

#include <utility>

namespace {
struct HeldRow {
    QPointer<QQuickItem> list;
    QPointer<QQuickItem> row;
    QString words;                 // what the row says now; what was told of it, once told
    QPointer<QObject> wordsSource; // the row's Accessible attached object, whose name is followed
    QPointer<QObject> wordsWatch;  // the RowFocus that follows it
    bool pending = false;          // a telling of the row is queued
};

HeldRow& heldRow() {
    static HeldRow held;
    return held;
}

QString rowWords(QQuickItem* row) {
    QAccessibleInterface* accessible = row ? QAccessible::queryAccessibleInterface(row) : nullptr;
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// Told after the events of the key or focus change that moved the row (the list's own focus
// event comes first: then the row). Not a row that holds the focus itself: Qt told it as it took it.
void tellRowLater(QQuickItem* list) {
    if (std::exchange(heldRow().pending, true)) {
        return; // told once, for all the moves of one key or focus change
    }
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [list = QPointer(list)] {
            heldRow().pending = false;
            const QPointer<QQuickItem> row = heldRow().row;
            if (!list || !row || heldRow().list != list || !list->hasActiveFocus() || row->hasActiveFocus() ||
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

void RowFocus::holdRow(QQuickItem* list, QQuickItem* row) {
    HeldRow& held = heldRow();
    if (held.wordsSource && held.wordsWatch) {
        QObject::disconnect(held.wordsSource, nullptr, held.wordsWatch, nullptr);
    }
    held.list = list;
    held.row = row;
    held.words = rowWords(row);
    held.wordsSource = nullptr;
    if (!row) {
        return;
    }
    // A new name of the focused object is told by Qt itself: followed here, so that a row made anew
    // with those words is not told again.
    const QQmlProperty name(row, QStringLiteral("Accessible.name"), qmlContext(row));
    if (name.isValid() && name.connectNotifySignal(this, SLOT(followWords()))) {
        held.wordsSource = name.object();
        held.wordsWatch = this;
    }
}

void RowFocus::followWords() {
    heldRow().words = rowWords(heldRow().row);
}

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
