#pragma once

#include <QObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Scrolls an item into view in every scrolling view it lies in (a Flickable: a list, a scroll
// view's content), innermost first, each moved just far enough: an item given the keyboard focus,
// and a list's current row as the arrow keys move it. An item taller or wider than its view shows
// its top or left edge.
class FocusReveal : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit FocusReveal(QObject* parent = nullptr);

    Q_INVOKABLE void reveal(QQuickItem* item) const;

    static void scrollTo(QQuickItem& item);
};
