/*
 * Goes through the visible top-level menus for the first shown row whose cleaned name matches,
 * then asks that menu what lies at the row's middle before giving the point away. The names
 * gathered on the way are kept for the answer when no row matches.
 */
#include "MenuRows.h"

#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QRegularExpression>

namespace {
// The first line of a row's accessible name, without the marks that isolate a text from outside
// (a network's name) in its own direction.
QString firstLine(QAccessibleInterface* row) {
    // Null comes from a child the menu does not give, or from a hit test that met no row.
    if (!row) {
        return QStringLiteral("nothing");
    }
    QString line = row->text(QAccessible::Name).section(QLatin1Char('\n'), 0, 0);
    static const QRegularExpression isolates(QStringLiteral("[\u2066-\u2069]"));
    return line.remove(isolates);
}
} // namespace

QByteArray MenuRows::locate(const QString& pattern) {
    const QRegularExpression wanted(QRegularExpression::anchoredPattern(pattern));
    QStringList names;
    bool open = false;
    // Every open menu: the tray's, and a submenu opened from it.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* menu = qobject_cast<QMenu*>(widget);
        QAccessibleInterface* accessible =
            menu && menu->isVisible() ? QAccessible::queryAccessibleInterface(menu) : nullptr;
        if (!accessible) {
            continue;
        }
        open = true;
        for (int i = 0; i < accessible->childCount(); ++i) {
            QAccessibleInterface* row = accessible->child(i);
            names << firstLine(row);
            // The name is already in the list, so a hidden row still shows up in the "no row"
            // answer.
            if (!row || row->state().invisible || !wanted.match(names.last()).hasMatch()) {
                continue;
            }
            // Whole pixels, rounded down: a row at 10,20 of 100x30 gives 59,34.
            const QPoint middle = row->rect().center();
            QAccessibleInterface* there = accessible->childAt(middle.x(), middle.y());
            // Compared by the object behind them, not by interface pointer. A mismatch ends the
            // search, later menus included.
            if (!there || there->object() != row->object()) {
                return "elsewhere: at " + QByteArray::number(middle.x()) + ',' +
                       QByteArray::number(middle.y()) + " for \"" + names.last().toUtf8() + "\" is \"" +
                       firstLine(there).toUtf8() + "\"\n";
            }
            return QByteArray::number(middle.x()) + ' ' + QByteArray::number(middle.y()) + '\n';
        }
    }
    if (!open) {
        return "no open menu\n";
    }
    return "no row " + pattern.toUtf8() + " (rows: " + names.join(QStringLiteral(", ")).toUtf8() + ")\n";
}
