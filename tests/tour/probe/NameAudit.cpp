#include "NameAudit.h"

#include <QAccessible>
#include <QQuickWindow>
#include <QWidget>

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
    default:
        return QStringLiteral("control (role %1)").arg(int(role));
    }
}

void collect(QAccessibleInterface* node, QStringList& found, int depth) {
    if (!node || !node->isValid() || depth > 100) {
        return;
    }
    const QAccessible::State state = node->state();
    if (state.invisible || state.offscreen) {
        return;
    }
    if (isControl(node->role()) && node->text(QAccessible::Name).trimmed().isEmpty()) {
        const QObject* object = node->object();
        const QRect place = node->rect();
        found << QStringLiteral("%1 %2 \"%3\" at %4,%5 (%6x%7) has no accessible name")
                     .arg(roleName(node->role()),
                          object ? QString::fromLatin1(object->metaObject()->className())
                                 : QStringLiteral("?"),
                          object ? object->objectName() : QString())
                     .arg(place.x())
                     .arg(place.y())
                     .arg(place.width())
                     .arg(place.height());
    }
    for (int i = 0; i < node->childCount(); ++i) {
        collect(node->child(i), found, depth + 1);
    }
}

QStringList findingsOf(QObject* root) {
    QStringList found;
    collect(QAccessible::queryAccessibleInterface(root), found, 0);
    found.removeDuplicates();
    return found;
}
} // namespace

QStringList NameAudit::findings(QQuickWindow& window) {
    return findingsOf(&window);
}

QStringList NameAudit::findings(QWidget& window) {
    return findingsOf(&window);
}
