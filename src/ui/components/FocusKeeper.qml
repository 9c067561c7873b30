import QtQuick

// Gives `item` the keyboard's focus again when it shows after a time hidden with the focus (its
// place held by another item meanwhile, as a join's progress holds the Wi-Fi list's), unless a
// control took the focus meanwhile.
Item {
    id: keeper

    required property Item item
    property bool hadFocus: false

    Connections {
        target: keeper.item
        function onVisibleChanged() {
            if (keeper.item.visible)
                again.restart();
            else
                keeper.hadFocus = keeper.hadFocus || keeper.item.activeFocus;
        }
    }
    Timer {
        id: again

        interval: 0
        onTriggered: {
            const focused = keeper.Window.activeFocusItem;
            if (keeper.item.visible && keeper.hadFocus && (focused === null || focused === keeper.Window.contentItem))
                keeper.item.forceActiveFocus(Qt.OtherFocusReason);
            keeper.hadFocus = false;
        }
    }
}
