#pragma once

#include <QObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// The keyboard's current row of a list, told to a screen reader as the focused object (the list
// keeps the keyboard's focus and moves its current row; the row is what is said): the row says it
// is focused while its list has the focus, and each move tells it (a focus event, after the list's
// own), unless the row holds the focus itself (a list view hands it to its current row), which Qt
// tells as the row takes it. Rows are accessible items with a list item's or a table row's role,
// named by their words. One list holds the keyboard at a time: the last one told.
class RowFocus : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit RowFocus(QObject* parent = nullptr);

    // The list's current row moved to `row` (none: null): told while the list has the focus.
    Q_INVOKABLE void tell(QQuickItem* list, QQuickItem* row);
    // The list's current row is `row` again, made anew (its model was refreshed): told only when
    // its words differ from those told last.
    Q_INVOKABLE void follow(QQuickItem* list, QQuickItem* row);

    // Whether `item` is the current row of a list that has the keyboard's focus.
    static bool isFocusedRow(const QQuickItem* item);

private slots:
    void followWords();

private:
    void holdRow(QQuickItem* list, QQuickItem* row);
};
