import QtQuick

// Keeps the place that the innermost scrolling view around `item` (a Flickable) is scrolled to
// while the item is hidden (a join shows its progress in place of the Wi-Fi list), and takes it
// again once the item shows: as soon as the view's content is tall enough (as it is laid out
// again), or as near as it comes, until the view is moved by hand or forget() is called.
// placed() follows each time it is taken.
Item {
    id: keeper

    required property Item item
    property Flickable scroller: null
    property real place: 0
    property bool pending: false

    signal placed()

    function forget() {
        keeper.pending = false;
    }

    function takeAgain() {
        if (!keeper.pending)
            return;
        const scroller = keeper.scroller;
        scroller.contentY = Math.max(0, Math.min(keeper.place, scroller.contentHeight - scroller.height));
        keeper.pending = scroller.contentY < keeper.place;
        keeper.placed();
    }

    Connections {
        target: keeper.item
        function onVisibleChanged() {
            if (keeper.item.visible) {
                keeper.pending = keeper.scroller !== null;
                keeper.takeAgain();
                return;
            }
            keeper.pending = false;
            keeper.scroller = null;
            for (let up = keeper.item.parent; up && !keeper.scroller; up = up.parent) {
                if (up instanceof Flickable) {
                    keeper.scroller = up;
                    keeper.place = up.contentY;
                }
            }
        }
    }
    Connections {
        target: keeper.pending ? keeper.scroller : null
        function onContentHeightChanged() {
            keeper.takeAgain();
        }
        function onMovementStarted() {
            keeper.pending = false;
        }
    }
}
