#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// For a popup whose controls come after it opened (a lookup's result): once they show, the focus
// that the popup's frame held meanwhile goes to its first control, as it would have at the
// opening (PopupFocusReturn), told to a screen reader there.
class PopupFocus : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit PopupFocus(QObject* parent = nullptr);

    // The popup (a Popup) shows its controls now.
    Q_INVOKABLE void controlsShown(QObject* popup) const;
};
