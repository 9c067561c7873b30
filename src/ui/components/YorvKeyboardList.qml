import QtQuick
import Yorv

// The keyboard's way into a list of rows that act by a click: one Tab stop over the rows (lay it
// over the list), where Up and Down (Home, End) move the current row, Space and Return act on it
// (activated(row)) and the menu key asks for its menu (menuRequested(row)). The rows are the shown
// items below rowsRoot that declare `property bool keyboardRow: true`, in the order they are drawn.
// The current row scrolls into view and draws the focus (a YorvFocusRing while showsFocus(row));
// taking the focus, the list starts at the selected row (a row's `selected`), else at the first.
// With selectionFollowsCurrent, moving to a row activates it too (a list whose click selects).
// A screen reader is told the current row as the focused object (RowFocus): each row declares its
// role (Accessible.ListItem) and its words (Accessible.name: its name and what it shows).
// The current row is kept across a refresh of the rows' model: a row made anew in its place (the
// row with the same keyboardKey, else objectName) becomes the current one, told again only when
// its words changed; so is the place the list is scrolled to while it was hidden meanwhile (a join
// shows its progress in place of the list).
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

    // The current row's key, and the innermost scrolling view the list lies in with its place.
    property var currentKey: undefined
    property Flickable scroller: null
    property real scrollerPlace: 0
    property bool hadFocus: false

    onCurrentRowChanged: {
        if (list.currentRow) {
            list.currentKey = keyOf(list.currentRow);
        } else if (list.currentKey !== undefined) {
            findAgain.restart(); // the rows are made anew, in the same call
        }
    }

    function findCurrentAgain() {
        if (list.currentRow)
            return;
        const again = rows().find(row => keyOf(row) === list.currentKey);
        if (!again)
            return;
        list.currentRow = again;
        RowFocus.follow(list, again);
    }

    // Hidden: the place it was scrolled to is kept; shown again, it is taken again as soon as the
    // view's content is tall enough (as it is laid out again), or as near as it comes.
    property bool placePending: false

    onVisibleChanged: {
        if (!visible) {
            list.hadFocus = list.hadFocus || list.activeFocus;
            list.placePending = false;
            list.scroller = null;
            for (let item = list.parent; item && !list.scroller; item = item.parent) {
                if (item instanceof Flickable) {
                    list.scroller = item;
                    list.scrollerPlace = item.contentY;
                }
            }
        } else {
            list.findCurrentAgain(); // made anew while hidden
            list.placePending = list.scroller !== null;
            takePlaceAgain();
            focusAgain.restart();
        }
    }

    function takePlaceAgain() {
        if (!list.placePending)
            return;
        const scroller = list.scroller;
        scroller.contentY = Math.max(0, Math.min(list.scrollerPlace, scroller.contentHeight - scroller.height));
        list.placePending = scroller.contentY < list.scrollerPlace;
    }

    function takeFocusAgain() {
        const focused = list.Window.activeFocusItem;
        if (list.visible && list.hadFocus && (focused === null || focused === list.Window.contentItem))
            list.forceActiveFocus(Qt.OtherFocusReason);
        list.hadFocus = false;
    }

    Timer {
        id: findAgain

        interval: 0
        onTriggered: list.findCurrentAgain()
    }
    Timer {
        id: focusAgain

        interval: 0
        onTriggered: list.takeFocusAgain()
    }

    Connections {
        target: list.placePending ? list.scroller : null
        function onContentHeightChanged() {
            list.takePlaceAgain();
        }
        function onMovementStarted() {
            list.placePending = false;
        }
    }

    function moveTo(row) {
        if (!row)
            return;
        list.currentRow = row;
        list.placePending = false; // the current row is revealed instead
        RowFocus.tell(list, row);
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
        RowFocus.tell(list, list.currentRow);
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
