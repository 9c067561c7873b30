#pragma once

#include <QObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// The keyboard's focus given to the first control of a part of a window, in the Tab order: a
// window's content as it opens, a page of the first run as it comes, a popup that opened with the
// focus on no control (PopupFocusReturn). Only once the part is in a window (the Tab order is the
// window's).
class FirstFocus : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit FirstFocus(QObject* parent = nullptr);

    // Gives the focus to the first control inside `scope` with `reason` (a Qt::FocusReason: no
    // ring is drawn for Qt::OtherFocusReason); false, and the focus left alone, where it has none.
    Q_INVOKABLE bool give(QQuickItem* scope, int reason = Qt::OtherFocusReason) const;

    // The first control inside `scope` in the Tab order (shown and enabled), or none.
    static QQuickItem* firstControl(QQuickItem& scope);
};
