/*
 * Keeps the count in a dynamic property of the menu: each hold adds one and takes it back when
 * destroyed, if the menu still exists.
 */
#include "MenuOpeningHold.h"

#include <QMenu>

namespace {
constexpr const char* holdsProperty = "openingHolds";

void add(QMenu& menu, int step) {
    menu.setProperty(holdsProperty, MenuOpeningHold::count(menu) + step);
}
} // namespace

MenuOpeningHold::MenuOpeningHold(QMenu& menu)
    : menu_(&menu) {
    add(menu, 1);
}

MenuOpeningHold::~MenuOpeningHold() {
    if (menu_) {
        add(*menu_, -1);
    }
}

int MenuOpeningHold::count(const QMenu& menu) {
    return menu.property(holdsProperty).toInt();
}
