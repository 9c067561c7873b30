#pragma once

#include <QStringList>

class QQuickWindow;
class QWidget;

// The tour's check that a screen reader can say every control of a window: each shown button,
// check box, switch, field, combo box, tab, link or menu item whose accessible name is empty, read
// through the accessibility interfaces the app gives the bus (a field takes its name from its
// label). One line per nameless control, naming its role, type, object name and place.
namespace NameAudit {
QStringList findings(QQuickWindow& window);
QStringList findings(QWidget& window);
} // namespace NameAudit
