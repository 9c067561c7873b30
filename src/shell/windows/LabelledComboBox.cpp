/*
 * Gives LabelledComboBox its own accessibility interface, with the current item as its value and
 * the name left to Qt's widget rules. The first box built installs a factory, which answers for
 * this class and leaves other objects to Qt. The interface offers the item view as its one child
 * and the popup as its action.
 */
#include "LabelledComboBox.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>

namespace {
class AccessibleLabelledComboBox : public QAccessibleWidget {
public:
    explicit AccessibleLabelledComboBox(LabelledComboBox* box)
        : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text type) const override {
        if (type == QAccessible::Value) {
            return comboBox()->currentText();
        }
        return QAccessibleWidget::text(type); // the name: the accessible name, else the label's text
    }

    // The list of items, as the screen reader walks it.
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(comboBox()->view()) : nullptr;
    }
    // Has to mirror child(): the view is index 0, and anything else, null included, is -1.
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == comboBox()->view() ? 0 : -1;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    // Both names toggle the popup, going by whether the list is visible at that moment.
    void doAction(const QString& name) override {
        if (name != showMenuAction() && name != pressAction()) {
            return;
        }
        if (comboBox()->view()->isVisible()) {
            comboBox()->hidePopup();
        } else {
            comboBox()->showPopup();
        }
    }

private:
    QComboBox* comboBox() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* accessibleLabelledComboBox(const QString&, QObject* object) {
    auto* box = qobject_cast<LabelledComboBox*>(object);
    // Null tells Qt to go on looking for another factory.
    return box ? new AccessibleLabelledComboBox(box) : nullptr;
}
} // namespace

LabelledComboBox::LabelledComboBox(QWidget* parent)
    : QComboBox(parent) {
    // The static lets the first box install the factory and later ones skip it; the comma turns
    // the void call into a value to store.
    static const bool accessible = (QAccessible::installFactory(accessibleLabelledComboBox), true);
    Q_UNUSED(accessible);
}
