#pragma once

#include <QAccessible>
#include <QAccessibleWidget>

// What a screen reader is told a window of the shell's own widgets is. Qt tells a window of a
// plain QWidget by the role of a window's inside (QAccessible::Client), which the accessibility
// bus gives as a "filler": windows of the class `Window` are told by `role` instead (a frame for
// QAccessible::Window, a dialog for QAccessible::Dialog), named by their title as before. Call
// from the class's constructor: installed once, for every window of it.
namespace WindowRole {
template <typename Window, QAccessible::Role role> void tellAs() {
    static const bool installed =
        (QAccessible::installFactory([](const QString&, QObject* object) -> QAccessibleInterface* {
             auto* window = qobject_cast<Window*>(object);
             return window && window->isWindow() ? new QAccessibleWidget(window, role) : nullptr;
         }),
         true);
    Q_UNUSED(installed);
}
} // namespace WindowRole
