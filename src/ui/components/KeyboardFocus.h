#pragma once

#include "PopupFocusReturn.h"

#include <QObject>

class QQuickItem;

// What the keyboard does in every Qt Quick window of the app beyond Qt's own: Return and Enter
// press a focused button (a push button, a link, a switch, a tab) as Space does; an item given the
// focus from the keyboard scrolls into view (FocusReveal); and a closing popup gives the focus back
// to the control that had it before (PopupFocusReturn). One event filter for the application,
// installed with the screens' engine (UiEngine::configure).
class KeyboardFocus : public QObject {
    Q_OBJECT

public:
    // Once per application; later calls do nothing.
    static void install();
    // The popup whose frame is `frame` shows its controls only now (PopupFocus): an item of it
    // that holds the focus though it is no control (its frame) hands it on, as at the opening.
    static void controlsShown(QQuickItem& frame);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PopupFocusReturn focusReturn_;
};
