#pragma once

#include "MenuEntry.h"

#include <QObject>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QWidget;

// Draws a menu model into the one status menu. Rich rows are QWidgetActions that also carry
// their own text (title and subtitle on two lines) and icon (the image itself), which is what
// trays that draw the menu themselves (over DBusMenu) show instead of the widget. Every text goes
// through MenuText: one line, outside text isolated, elided at its place's width, so that no text
// widens the menu; a network's row has its full name as a plain-text tooltip.
//
// A row that does nothing (a header, a status row) is a disabled action, so that a tray drawing
// the menu does not offer it as a button; its widget still looks and, for the header, cycles as
// in Qt's own menu.
//
// A render changes only what differs from the last one: a row whose entry is unchanged keeps its
// action (and a keyboard selection on it), so an unchanged model changes nothing in the menu and
// sends nothing to a tray. Replaced actions are deleted later, never inside their own trigger.
class MenuRenderer : public QObject {
    Q_OBJECT

public:
    // onActivate runs for a click on a row (its action) or on its accessory (isAccessory true).
    using Activation = std::function<void(const MenuEntry& entry, bool isAccessory)>;

    MenuRenderer(QMenu& menu, Activation onActivate, QObject* parent = nullptr);
    ~MenuRenderer() override;

    void render(const MenuModel& model);
    // How many actions the renders so far made (a measure of what changed).
    int actionsMade() const { return actionsMade_; }

    // The widest a network name is shown, in pixels of the menu's font.
    static constexpr int maxNameWidth = 280;

private:
    struct Item {
        MenuEntry entry;
        QAction* action = nullptr;
        QMenu* submenu = nullptr;
        QList<Item> children;
    };

    void reconcile(QMenu& target, QList<Item>& items, const MenuModel& model);
    Item makeItem(const MenuEntry& entry);
    QAction* makeAction(const MenuEntry& entry);
    static void discard(Item& item);

    QMenu& menu_;
    Activation onActivate_;
    std::unique_ptr<QWidget> owner_; // owns the actions and submenus
    QList<Item> items_;
    int actionsMade_ = 0;
};
