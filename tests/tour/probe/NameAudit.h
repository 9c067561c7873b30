#pragma once

#include <QStringList>

class QQuickWindow;
class QWidget;

// The tour's check that a screen reader can say every control of a window, and say it truly, read
// through the accessibility interfaces the app gives the bus: each shown button, check box, switch,
// field, combo box, tab, link or menu item whose accessible name is empty (a field takes its name
// from its label), and each shown dialog (a sheet, an alert) without one; a combo box named by its
// value instead of its label; a control that says its name again as its description (a field
// named by its placeholder, which Qt gives as the description too); two shown controls of one
// window or dialog with one name (a screen reader could not tell them apart: a button that repeats
// per row is named with its row); and a control whose accessible state says enabled while it is
// disabled, or the other way round; and
// each shown row the keyboard lands on in a list (a row of the kit's keyboard list, a delegate of a
// list view that is a Tab stop) that is not an accessible list item or table row, or has no name.
// One line per finding, naming the role, type, object name and place of each control concerned.
namespace NameAudit {
QStringList findings(QQuickWindow& window);
QStringList findings(QWidget& window);
} // namespace NameAudit
