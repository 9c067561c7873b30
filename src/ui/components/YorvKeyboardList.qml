import QtQuick
import Yorv

// The keyboard's way into a list of rows that act by a click: one Tab stop over the rows (lay it
// over the list), where the row keys (RowKeys) move the current row, Space and Return act on it
// (activated(row)) and the menu key asks for its menu (menuRequested(row)). The rows are the shown
// items below rowsRoot that declare `property bool keyboardRow: true`, in the order they are drawn.
// The current row draws the focus (a YorvFocusRing while showsFocus(row)), is told to a screen
// reader as the focused object and kept in sight (RowTelling): each row declares its role
// (Accessible.ListItem) and its words (Accessible.name: its name and what it shows). Taking the
// focus, the list starts at the selected row (a row's `selected`), else at the first. With
// selectionFollowsCurrent, moving to a row activates it too (a list whose click selects).
// The current row is kept across a refresh of the rows' model: a row made anew in its place (the
// row with the same keyboardKey, else objectName) becomes the current one, told again only when
// its words changed. Hidden a while (a join shows its progress in place of the list), it takes
// again the place the view it scrolls in had (ScrollPlaceKeeper) and the focus (FocusKeeper), its
// current row in sight.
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

    function keyOf(row) {
        return row.keyboardKey !== undefined ? row.keyboardKey : row.objectName;
    }

    // The current row's key, by which a row made anew in its place is found.
    property var currentKey: undefined

    onCurrentRowChanged: {
        if (list.currentRow)
            list.currentKey = keyOf(list.currentRow);
        else if (list.currentKey !== undefined)
            findAgain.restart(); // the rows are made anew, in the same call
    }
    onVisibleChanged: {
        if (visible)
            list.findCurrentAgain(); // made anew while hidden
    }

    function findCurrentAgain() {
        if (list.currentRow)
            return;
        const again = rows().find(row => keyOf(row) === list.currentKey);
        if (again)
            list.currentRow = again;
    }

    Timer {
        id: findAgain

        interval: 0
        onTriggered: list.findCurrentAgain()
    }

    function moveTo(row) {
        if (!row)
            return;
        place.forget(); // the current row is kept in sight instead
        list.currentRow = row;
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

    RowKeys {
        id: rowKeys

        onStepped: by => list.step(by)
        onEnded: last => {
            const all = list.rows();
            list.moveTo(last ? all[all.length - 1] : all[0]);
        }
        onActivated: {
            if (list.currentRow)
                list.activated(list.currentRow);
        }
        onMenuRequested: {
            if (list.currentRow)
                list.menuRequested(list.currentRow);
        }
    }
    RowTelling {
        list: list
        row: list.currentRow
    }
    ScrollPlaceKeeper {
        id: place

        item: list
        // Within it, the current row stays in sight (a join moved its network up meanwhile).
        onPlaced: {
            if (list.activeFocus && list.currentRow)
                FocusReveal.reveal(list.currentRow);
        }
    }
    FocusKeeper {
        item: list
    }

    activeFocusOnTab: true
    Keys.forwardTo: [rowKeys]
    onActiveFocusChanged: {
        if (!activeFocus)
            return;
        const all = rows();
        if (all.indexOf(list.currentRow) < 0)
            list.currentRow = all.find(row => row.selected === true) ?? all[0] ?? null;
    }

    Accessible.role: Accessible.List
    Accessible.focusable: true
}
