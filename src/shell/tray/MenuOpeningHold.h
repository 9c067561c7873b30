#pragma once

#include <QPointer>

class QMenu;

// Work that an opening of the menu set off and whose rows belong in the menu as it shows (the
// connection fetched at each opening). While a hold is on the menu, a tray host that asked to show
// it waits for its answer, at most DBusMenuExporter's opening wait; the holds are counted in a
// property of the menu, so that the menu's watchers see them come and go.
class MenuOpeningHold {
public:
    explicit MenuOpeningHold(QMenu& menu);
    ~MenuOpeningHold();
    MenuOpeningHold(const MenuOpeningHold&) = delete;
    MenuOpeningHold& operator=(const MenuOpeningHold&) = delete;

    // How many holds are on the menu.
    static int count(const QMenu& menu);

private:
    QPointer<QMenu> menu_;
};
