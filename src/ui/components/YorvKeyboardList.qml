import QtQuick
import Yorv

// The keyboard's way into a list of rows that act by a click: one Tab stop over the rows (lay it
// over the list), where Up and Down (Home, End) move the current row, Space and Return act on it
// (activated(row)) and the menu key asks for its menu (menuRequested(row)). The rows are the shown
// items below rowsRoot that declare `property bool keyboardRow: true`, in the order they are drawn.
// The current row scrolls into view and draws the focus (a YorvFocusRing while showsFocus(row));
// taking the focus, the list starts at the selected row (a row's `selected`), else at the first.
// With selectionFollowsCurrent, moving to a row activates it too (a list whose click selects).
Item {
    id: list

    property Item rowsRoot: parent
    property Item currentRow: null
    property bool selectionFollowsCurrent: false

    signal activated(var row)
    signal menuRequested(var row)

    function showsFocus(row) {
        return list.activeFocus && list.currentRow === row;
    }

    function rows() {
        const found = [];
        const visit = item => {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i];
                if (!child.visible)
                    continue;
                if (child.keyboardRow === true)
                    found.push(child);
                else
                    visit(child);
            }
        };
        visit(list.rowsRoot);
        return found;
    }

    function moveTo(row) {
        if (!row)
            return;
        list.currentRow = row;
        FocusReveal.reveal(row);
        if (list.selectionFollowsCurrent)
            list.activated(row);
    }

    function step(by) {
        const all = rows();
        if (all.length === 0)
            return;
        const at = all.indexOf(list.currentRow);
        if (at < 0)
            moveTo(all[0]);
        else
            moveTo(all[Math.max(0, Math.min(all.length - 1, at + by))]);
    }

    activeFocusOnTab: true
    onActiveFocusChanged: {
        if (!activeFocus)
            return;
        const all = rows();
        if (all.indexOf(list.currentRow) < 0)
            list.currentRow = all.find(row => row.selected === true) ?? all[0] ?? null;
        if (list.currentRow)
            FocusReveal.reveal(list.currentRow);
    }

    Keys.onUpPressed: step(-1)
    Keys.onDownPressed: step(1)
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Home || event.key === Qt.Key_End) {
            const all = rows();
            moveTo(event.key === Qt.Key_Home ? all[0] : all[all.length - 1]);
            event.accepted = true;
        } else if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            if (list.currentRow)
                list.activated(list.currentRow);
            event.accepted = true;
        } else if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))) {
            if (list.currentRow)
                list.menuRequested(list.currentRow);
            event.accepted = true;
        }
    }

    Accessible.role: Accessible.List
    Accessible.focusable: true
}
