import QtQuick
import Yorv

// A list view of rows that is one Tab stop: the row keys (RowKeys) move its current row, Space and
// Return act on it (activated(row)); taking the focus, it starts at the first row in sight. The
// view hands the keyboard's focus to its current row, which draws it and is told to a screen
// reader as it takes it (each row declares its role, Accessible.ListItem or Accessible.Row, and
// its words); RowTelling keeps the row in sight.
ListView {
    id: view

    signal activated(var row)

    activeFocusOnTab: true
    currentIndex: -1
    Keys.forwardTo: [rowKeys]
    onActiveFocusChanged: {
        if (activeFocus && currentIndex < 0 && count > 0)
            currentIndex = Math.max(0, indexAt(0, contentY + 1));
    }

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
}
