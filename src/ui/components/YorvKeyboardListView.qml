import QtQuick
import Yorv

// A list view of rows that is one Tab stop: the row keys (RowKeys) move its current row, Space and
// Return act on it (activated(row)); with the focus and no current row, it takes the first row in
// sight. The view hands the keyboard's focus to its current row, which draws it and is told to a
// screen reader as it takes it (each row declares its role, Accessible.ListItem or Accessible.Row,
// and its words); RowTelling keeps the row in sight. With the focus and no row yet (its rows still
// on their way), the view's own edge shows the focus.
ListView {
    id: view

    signal activated(var row)

    activeFocusOnTab: true
    currentIndex: -1
    Keys.forwardTo: [rowKeys]
    // With the focus and no current row (taking the focus, or rows arriving after it took it, as
    // when a window opens with the focus on the list): the first row in sight.
    function takeCurrentRow() {
        if (activeFocus && currentIndex < 0 && count > 0)
            currentIndex = Math.max(0, indexAt(0, contentY + 1));
    }
    onActiveFocusChanged: takeCurrentRow()
    onCountChanged: takeCurrentRow()

    RowKeys {
        id: rowKeys

        onStepped: by => view.currentIndex = Math.max(0, Math.min(view.count - 1, view.currentIndex + by))
        onEnded: last => {
            if (view.count > 0)
                view.currentIndex = last ? view.count - 1 : 0;
        }
        onActivated: {
            if (view.currentItem)
                view.activated(view.currentItem);
        }
    }
    RowTelling {
        list: view
        row: view.currentItem
    }
    YorvFocusRing {
        parent: view
        anchors.fill: parent
        z: 1
        surface: YorvStyle.textBackground
        visible: view.activeFocus && view.currentItem === null
    }
}
