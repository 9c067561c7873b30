#include "NameAudit.h"

#include <QAccessible>
#include <QHash>
#include <QQuickItem>
#include <QQuickWindow>
#include <QWidget>

#include <functional>

namespace {
bool isControl(QAccessible::Role role) {
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::PageTab:
    case QAccessible::Link:
    case QAccessible::MenuItem:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
        return true;
    default:
        return false;
    }
}

// Where names must differ: a window, or a dialog inside it (a sheet, an alert).
bool isScope(QAccessible::Role role) {
    return role == QAccessible::Dialog || role == QAccessible::AlertMessage || role == QAccessible::Window;
}

QString roleName(QAccessible::Role role) {
    switch (role) {
    case QAccessible::Button:
        return QStringLiteral("button");
    case QAccessible::CheckBox:
        return QStringLiteral("check box");
    case QAccessible::RadioButton:
        return QStringLiteral("radio button");
    case QAccessible::ComboBox:
        return QStringLiteral("combo box");
    case QAccessible::EditableText:
        return QStringLiteral("text field");
    case QAccessible::PageTab:
        return QStringLiteral("tab");
    case QAccessible::Link:
        return QStringLiteral("link");
    case QAccessible::MenuItem:
        return QStringLiteral("menu item");
    case QAccessible::Dialog:
    case QAccessible::AlertMessage:
        return QStringLiteral("dialog");
    default:
        return QStringLiteral("control (role %1)").arg(int(role));
    }
}

// "button QPushButton "objectName" at x,y (w x h)"
QString describe(QAccessibleInterface* node) {
    const QObject* object = node->object();
    const QRect place = node->rect();
    return QStringLiteral("%1 %2 \"%3\" at %4,%5 (%6x%7)")
        .arg(roleName(node->role()),
             object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("?"),
             object ? object->objectName() : QString())
        .arg(place.x())
        .arg(place.y())
        .arg(place.width())
        .arg(place.height());
}

// Whether the control itself is disabled (or inside a disabled one); nullopt when the node stands
// for no item or widget.
std::optional<bool> disabled(const QObject* object) {
    if (const auto* item = qobject_cast<const QQuickItem*>(object)) {
        return !item->isEnabled();
    }
    if (const auto* widget = qobject_cast<const QWidget*>(object)) {
        return !widget->isEnabled();
    }
    return std::nullopt;
}

// "QQuickRectangle "row:Home" at x,y (w x h)": a row as an item, which may have no accessible
// interface at all.
QString describeItem(QQuickItem* item) {
    const QRectF place = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return QStringLiteral("row %1 \"%2\" at %3,%4 (%5x%6)")
        .arg(QString::fromLatin1(item->metaObject()->className()), item->objectName())
        .arg(place.x())
        .arg(place.y())
        .arg(place.width())
        .arg(place.height());
}

// The row a table's first cell stands for: the item in it that says `keyboardRow: true` (a line
// over the whole row), else the cell itself.
QQuickItem* rowOfCell(QQuickItem* cell) {
    if (cell->property("keyboardRow").toBool()) {
        return cell;
    }
    for (QQuickItem* child : cell->childItems()) {
        if (QQuickItem* row = rowOfCell(child)) {
            return row;
        }
    }
    return nullptr;
}

// Each shown row the keyboard can land on: a row of the kit's keyboard list (an item that says
// `keyboardRow: true`), a delegate of a list view that is a Tab stop of its own, and a row of a
// table view that is one (told by its first cell).
void forEachRow(QQuickItem* item, const std::function<void(QQuickItem*)>& visit) {
    if (!item->isVisible()) {
        return;
    }
    if (item->property("keyboardRow").toBool()) {
        visit(item);
        return;
    }
    if (item->inherits("QQuickTableView") && item->activeFocusOnTab()) {
        const int rows = item->property("rows").toInt();
        for (int row = 0; row < rows; ++row) {
            QQuickItem* cell = nullptr; // made only where it is shown
            QMetaObject::invokeMethod(item, "itemAtCell", Q_RETURN_ARG(QQuickItem*, cell),
                                      Q_ARG(QPoint, QPoint(0, row)));
            if (cell && cell->isVisible()) {
                QQuickItem* told = rowOfCell(cell);
                visit(told ? told : cell);
            }
        }
        return; // its rows are judged
    }
    if (item->inherits("QQuickListView") && item->activeFocusOnTab()) {
        const int count = item->property("count").toInt();
        for (int index = 0; index < count; ++index) {
            QQuickItem* delegate = nullptr; // made only where it is shown
            QMetaObject::invokeMethod(item, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, delegate),
                                      Q_ARG(int, index));
            if (delegate && delegate->isVisible()) {
                visit(delegate);
            }
        }
    }
    for (QQuickItem* child : item->childItems()) {
        forEachRow(child, visit);
    }
}

// A row is told as what it is (a list item or a table row) and by its words.
QStringList rowFindings(QQuickWindow& window) {
    QStringList found;
    forEachRow(window.contentItem(), [&found](QQuickItem* row) {
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(row);
        if (!node) {
            found << describeItem(row) + QStringLiteral(" has no accessible role");
            return;
        }
        if (node->role() != QAccessible::ListItem && node->role() != QAccessible::Row) {
            found << describeItem(row) +
                         QStringLiteral(" has the role %1, not a list item's or a table row's")
                             .arg(int(node->role()));
        }
        if (node->text(QAccessible::Name).trimmed().isEmpty()) {
            found << describeItem(row) + QStringLiteral(" has no accessible name");
        }
    });
    return found;
}

struct Audit {
    QStringList found;
    // The shown controls of each scope by name.
    QHash<QAccessibleInterface*, QHash<QString, QList<QAccessibleInterface*>>> named;

    void collect(QAccessibleInterface* node, QAccessibleInterface* scope, int depth) {
        if (!node || !node->isValid() || depth > 100) {
            return;
        }
        const QAccessible::State state = node->state();
        if (state.invisible || state.offscreen) {
            return;
        }
        const QAccessible::Role role = node->role();
        const QString name = node->text(QAccessible::Name).trimmed();
        if (isScope(role)) {
            scope = node;
            if (name.isEmpty() && depth > 0) {
                found << describe(node) + QStringLiteral(" has no accessible name");
            }
        }
        if (isControl(role)) {
            if (name.isEmpty()) {
                found << describe(node) + QStringLiteral(" has no accessible name");
            } else {
                named[scope][name] << node;
            }
            if (!name.isEmpty() && name == node->text(QAccessible::Description).trimmed()) {
                found << describe(node) +
                             QStringLiteral(" says its name \"%1\" again as its description").arg(name);
            }
            if (role == QAccessible::ComboBox && name == node->text(QAccessible::Value).trimmed()) {
                found << describe(node) +
                             QStringLiteral(" is named by its value \"%1\", not by its label").arg(name);
            }
            const std::optional<bool> isDisabled = disabled(node->object());
            if (isDisabled && *isDisabled != bool(state.disabled)) {
                found << describe(node) + (*isDisabled ? QStringLiteral(" is disabled but says enabled")
                                                       : QStringLiteral(" is enabled but says disabled"));
            }
        }
        for (int i = 0; i < node->childCount(); ++i) {
            collect(node->child(i), scope, depth + 1);
        }
    }

    void judgeNames() {
        for (const auto& names : std::as_const(named)) {
            for (auto it = names.cbegin(); it != names.cend(); ++it) {
                if (it.value().size() < 2) {
                    continue;
                }
                QStringList controls;
                for (QAccessibleInterface* node : it.value()) {
                    controls << describe(node);
                }
                found << QStringLiteral("%1 controls share the name \"%2\": %3")
                             .arg(it.value().size())
                             .arg(it.key(), controls.join(QStringLiteral("; ")));
            }
        }
    }
};

QStringList findingsOf(QObject* root) {
    Audit audit;
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(root);
    audit.collect(window, window, 0);
    audit.judgeNames();
    audit.found.removeDuplicates();
    return audit.found;
}
} // namespace

QStringList NameAudit::findings(QQuickWindow& window) {
    return findingsOf(&window) + rowFindings(window);
}

QStringList NameAudit::findings(QWidget& window) {
    return findingsOf(&window);
}
