#pragma once

#include "MenuEntry.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class QMenu;
class QWidget;

// Draws a menu model into the one status menu. Rich rows are QWidgetActions that also carry
// their own text (title and subtitle on two lines) and icon, which is what trays that draw the
// menu themselves (over DBusMenu) show instead of the widget. Network names are made single-line,
// "&"-escaped and elided in the middle, with the full name in the tooltip.
//
// Each render swaps a new set of actions in and deletes the previous set later, never inside
// the trigger of one of its own actions.
class MenuRenderer : public QObject {
    Q_OBJECT

public:
    // onActivate runs for a click on a row (its action) or on its accessory (isAccessory true).
    using Activation = std::function<void(const MenuEntry& entry, bool isAccessory)>;

    MenuRenderer(QMenu& menu, Activation onActivate, QObject* parent = nullptr);
    ~MenuRenderer() override;

    void render(const MenuModel& model);

    // The widest a network name is shown, in pixels of the menu's font.
    static constexpr int maxNameWidth = 280;

private:
    QAction* makeAction(const MenuEntry& entry, QWidget* owner);
    void addEntries(QMenu& target, const MenuModel& model, QWidget* owner);

    QMenu& menu_;
    Activation onActivate_;
    QPointer<QWidget> generation_; // owns the actions and submenus of the current render
};
