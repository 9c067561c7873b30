import QtQuick

// The keys of a list of rows that is one Tab stop: Up and Down step to the row above or below
// (stepped(by)), Home and End go to the first or the last (ended(last)), Space, Return and Enter
// act on the current row (activated()), and the menu key or Shift+F10 asks for its menu
// (menuRequested()). The list forwards its keys to it:
// Keys.forwardTo: [rowKeys]
Item {
    signal stepped(int by)
    signal ended(bool last)
    signal activated()
    signal menuRequested()

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Up || event.key === Qt.Key_Down)
            stepped(event.key === Qt.Key_Up ? -1 : 1);
        else if (event.key === Qt.Key_Home || event.key === Qt.Key_End)
            ended(event.key === Qt.Key_End);
        else if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
            activated();
        else if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier)))
            menuRequested();
        else
            return;
        event.accepted = true;
    }
}
