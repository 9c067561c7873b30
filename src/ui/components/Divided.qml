pragma ComponentBehavior: Bound
import QtQuick
import Yorv

// Lays its visible children out top to bottom, with a thin divider between each two neighbours
// (n children, n - 1 dividers, none after the last). Each divider starts dividerPadding in from the
// left and runs to the right end. Each row is at least rowMinimumHeight tall, its child centred in
// it vertically and rowHorizontalPadding in from both sides. Repeaters inside work.
Item {
    id: divided

    default property alias content: holder.data
    property real dividerPadding: YorvStyle.padding
    property real rowMinimumHeight: 0
    property real rowHorizontalPadding: 0

    // The rows' bottoms, where the dividers are drawn (all but the last row's).
    property list<real> dividerPositions: []
    readonly property int dividerCount: dividerPositions.length

    // Rows whose size changes are laid out again.
    property var watched: []

    implicitWidth: 0
    implicitHeight: 0

    function rows() {
        const result = [];
        for (let i = 0; i < holder.children.length; ++i) {
            const child = holder.children[i];
            // A Repeater is a child too, but draws nothing: it only adds its delegates.
            const isRepeater = child.itemAt !== undefined && child.model !== undefined;
            if (child.visible && !isRepeater)
                result.push(child);
        }
        return result;
    }

    function relayout() {
        const items = rows();
        const positions = [];
        let y = 0;
        let widest = 0;
        for (let i = 0; i < items.length; ++i) {
            const row = items[i];
            if (watched.indexOf(row) < 0) {
                watched.push(row);
                row.implicitHeightChanged.connect(divided.scheduleRelayout);
                row.implicitWidthChanged.connect(divided.scheduleRelayout);
                row.visibleChanged.connect(divided.scheduleRelayout);
            }
            // A row without an implicit height (a plain Item) keeps the height it was given.
            const rowHeight = row.implicitHeight > 0 ? row.implicitHeight : row.height;
            const height = Math.max(divided.rowMinimumHeight, rowHeight);
            row.x = divided.rowHorizontalPadding;
            row.width = Math.max(0, divided.width - 2 * divided.rowHorizontalPadding);
            if (row.implicitHeight > 0)
                row.height = row.implicitHeight;
            row.y = y + (height - rowHeight) / 2;
            widest = Math.max(widest, row.implicitWidth + 2 * divided.rowHorizontalPadding);
            y += height;
            if (i < items.length - 1) {
                positions.push(y);
                y += 1;
            }
        }
        divided.dividerPositions = positions;
        divided.implicitHeight = y;
        divided.implicitWidth = widest;
    }

    function scheduleRelayout() {
        relayoutTimer.restart();
    }

    onWidthChanged: scheduleRelayout()
    onRowMinimumHeightChanged: scheduleRelayout()
    onRowHorizontalPaddingChanged: scheduleRelayout()
    onVisibleChanged: scheduleRelayout()
    Component.onCompleted: relayout()
    // Rows may outlive this item by a moment while a view is torn down: their signals must not
    // reach it any more.
    Component.onDestruction: {
        for (const row of watched) {
            if (!row || !row.implicitHeightChanged)
                continue;
            row.implicitHeightChanged.disconnect(divided.scheduleRelayout);
            row.implicitWidthChanged.disconnect(divided.scheduleRelayout);
            row.visibleChanged.disconnect(divided.scheduleRelayout);
        }
        watched = [];
    }

    // Coalesces the changes of one event into one layout pass.
    Timer {
        id: relayoutTimer

        interval: 0
        onTriggered: divided.relayout()
    }

    Item {
        id: holder

        anchors.fill: parent
        onChildrenChanged: divided.scheduleRelayout()
    }

    Repeater {
        model: divided.dividerPositions

        Rectangle {
            required property real modelData

            x: divided.dividerPadding
            y: modelData
            width: Math.max(0, divided.width - x)
            height: 1
            color: YorvStyle.separator
        }
    }
}
