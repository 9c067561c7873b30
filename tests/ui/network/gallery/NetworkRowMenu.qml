import QtQuick
import Yorv

// The joined network's menu (a right click on its row): "Disconnect" highlighted (under the pointer,
// or chosen by the keyboard) and the destructive "Forget". The gallery settles a state in one window
// and pictures it in another: the menu opens once the row is in the second.
Rectangle {
    id: state

    property int windowsShown: 0
    property int highlightedIndex: 0 // the item highlighted: 0 "Disconnect", 1 "Forget"

    width: 360
    height: 150
    color: YorvStyle.palette.window

    onWindowChanged: window => {
        if (window && ++state.windowsShown === 2)
            opener.start();
    }

    NetworkItem {
        id: row

        x: 12
        y: 12
        width: parent.width - 24
        displayName: "Home"
        iconName: "wifi"
        signalText: "Excellent Signal"
        isConnected: true
        isSaved: true
    }

    Timer {
        id: opener

        interval: 0
        onTriggered: {
            row.menu.popup(row, 60, row.height / 2);
            row.menu.currentIndex = state.highlightedIndex;
        }
    }
}
