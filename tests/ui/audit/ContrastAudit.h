#pragma once

#include "ContrastMeasure.h"

#include <QImage>
#include <QList>

class QQuickWindow;
class QWidget;

// What a window draws, judged for contrast from one grabbed frame and its items or widgets: every
// visible text against the colour drawn behind it, on its strongest pixel as drawn (4.5:1; 3:1 when
// disabled or large), every symbol from the pixels inside its shape (a mark on a disc of its own
// against that disc), shapes that carry meaning (status dots, chart series and the bars drawn over a
// chart), spinners and the edges of input controls (3:1), and the selected tab's mark against an
// unselected tab's own fill (3:1).
namespace ContrastAudit {

// frame: window.grabWindow() of the settled window.
QList<ContrastMeasure> measure(const QQuickWindow& window, const QImage& frame);
// The keyboard's focus: the control that has it, focused from the keyboard (a control by Tab, a
// shortcut or a closing popup; a list's one Tab stop, with its current row), judged where frame
// differs from the window drawn a moment without it (the focus taken off and given back at once, with its
// reason: the window is drawn once more): the colour most of the change is drawn in (the ring) against each
// colour next to it (3:1). A focus drawn as unfocused fails.
QList<ContrastMeasure> measureFocus(QQuickWindow& window, const QImage& frame);
// frame: window.grab() of the shown top-level widget: its labels, line edits (text, placeholder,
// frame), check boxes, buttons, menu rows and the icons and dots drawn beside them; and the focus
// ring of a focused line edit, and of a check box or radio button focused from the keyboard: where
// the frame differs from the control drawn unfocused, against what is next to it (3:1), a focus
// drawn as unfocused failing.
QList<ContrastMeasure> measure(const QWidget& window, const QImage& frame);

} // namespace ContrastAudit
