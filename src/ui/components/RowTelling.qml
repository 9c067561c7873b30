import QtQuick
import Yorv

// A list's current row told to a screen reader as the focused object (RowFocus) and kept in sight
// (FocusReveal): as the list takes the keyboard's focus, and as its current row moves while it
// has it. A row that comes in place of one that went (the rows' model refreshed, a join moved
// its network up) is followed instead: kept in sight too, told again only when its words changed.
// Put it in the list:
// RowTelling { list: view; row: view.currentItem }
Item {
    id: telling

    required property Item list
    property Item row: null

    // The row before went: the next one is followed, not told as a move.
    property bool rowWent: false

    function reach() {
        if (telling.row)
            FocusReveal.reveal(telling.row);
        RowFocus.tell(telling.list, telling.row);
    }

    onRowChanged: {
        if (!telling.row) {
            telling.rowWent = true;
        } else if (telling.rowWent) {
            telling.rowWent = false;
            if (telling.list.activeFocus)
                FocusReveal.reveal(telling.row);
            RowFocus.follow(telling.list, telling.row);
        } else if (telling.list.activeFocus) {
            telling.reach();
        }
    }

    Connections {
        target: telling.list
        function onActiveFocusChanged() {
            if (telling.list.activeFocus)
                telling.reach();
        }
    }
}
