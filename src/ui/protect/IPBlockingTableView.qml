pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Yorv

// Every blocked address, newest first: date, country, address and a button that opens the
// address's details in a popover. The one popover belongs to the table (rows come and go as it
// scrolls), and stays where it opened while new rows arrive at the top: below the row's button, or
// above the row when there is no room below, and always inside the window.
// The columns size from their texts: each takes its widest text (or its title), and room to spare is
// shared in proportion; where the three do not fit, a column narrower than an even share of the
// room keeps its width and the others share the rest evenly, eliding a longer text (whole in its
// tooltip, and to a screen reader).
Item {
    id: root

    required property ProtectViewModel model
    readonly property alias table: table
    readonly property alias popover: popover
    readonly property alias details: details

    readonly property var titles: [StringTable.text("Protection", "dateLabel"), StringTable.text("Protection", "countryLabel"),
                                   StringTable.text("Protection", "ipAddressLabel")]
    // A text cell's margin (8 before the text; the next column's margin follows it) and the details
    // button's column.
    readonly property real cellMargins: 8
    readonly property real buttonColumnWidth: 20 + 24
    readonly property var widestTexts: {
        root.model.tableModel.revision // measured again as rows come and go
        return root.model.tableModel.widestTexts(YorvStyle.body)
    }
    // The width each text column asks for: its widest text or title, with the cell's margins.
    readonly property var naturalWidths: {
        const widths = []
        for (let column = 0; column < 3; ++column)
            widths.push(Math.ceil(Math.max(root.widestTexts[column], titleMetrics.advanceWidth(root.titles[column])))
                        + root.cellMargins)
        return widths
    }
    readonly property var columnWidths: {
        const free = Math.max(0, table.width - root.buttonColumnWidth)
        const natural = root.naturalWidths
        const total = natural[0] + natural[1] + natural[2]
        if (total <= free)
            return natural.map(width => width + (free - total) * width / total)
        const widths = natural.slice()
        let open = [0, 1, 2]
        let left = free
        for (let fits = true; fits && open.length > 0;) {
            const share = left / open.length
            const narrow = open.find(column => natural[column] <= share)
            fits = narrow !== undefined
            if (fits) {
                left -= natural[narrow]
                open = open.filter(column => column !== narrow)
            }
        }
        for (const column of open)
            widths[column] = left / open.length
        return widths
    }

    function columnWidth(column) {
        return column < 3 ? root.columnWidths[column] : root.buttonColumnWidth
    }

    FontMetrics {
        id: titleMetrics
        font: YorvStyle.bodyBold
    }

    // The opening button's top and bottom in the window's coordinates, kept while the popover is open.
    property real anchorTop: 0
    property real anchorBottom: 0

    function openDetails(row, anchor) {
        details.open(row)
        const at = anchor.mapToItem(root, 0, 0)
        popover.x = Math.max(0, Math.min(root.width - popover.width, at.x + anchor.width / 2 - popover.width / 2))
        const top = anchor.mapToItem(null, 0, 0).y
        anchorTop = top
        anchorBottom = top + anchor.height
        popover.open()
    }

    // The popover's y in the window, from the opening button and the popover's current height (it
    // grows when the lookup ends).
    function popoverWindowY() {
        const windowHeight = root.Window.height
        const gap = 4
        const below = anchorBottom + gap
        if (below + popover.height <= windowHeight)
            return below
        const above = anchorTop - gap - popover.height
        return Math.max(0, above >= 0 ? above : windowHeight - popover.height)
    }

    // The column titles over the table, in the rows' column widths.
    Item {
        id: header
        objectName: "tableHeader"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 28
        clip: true

        Row {
            Repeater {
                model: root.titles.concat([""])

                Rectangle {
                    id: headerCell
                    required property var modelData
                    required property int index
                    objectName: "headerCell"
                    width: root.columnWidth(headerCell.index)
                    height: header.height
                    color: YorvStyle.textBackground

                    YorvText {
                        objectName: "headerTitle"
                        anchors.fill: parent
                        anchors.leftMargin: 8
                        verticalAlignment: Text.AlignVCenter
                        text: headerCell.modelData
                        font: YorvStyle.bodyBold
                        elide: Text.ElideRight
                        color: YorvStyle.primaryText
                    }
                    Rectangle {
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 1
                        color: YorvStyle.separator
                    }
                }
            }
        }
    }

    // One item per row: a new block makes one row, and the rows already made only move (a table
    // view made all its shown cells again, and shaped their texts anew, at each new row).
    ListView {
        id: table
        objectName: "blockedTable"
        Accessible.role: Accessible.Table
        Accessible.name: qsTr("Blocked addresses")
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: root.model.tableModel

        ScrollBar.vertical: ScrollBar {}

        // One Tab stop: the arrow keys (Home, End) move the current row (kept in sight), Space or Return opens
        // its details; its Details button shows the focus. The current row is told to a screen
        // reader as the focused one (RowFocus): its address, country and time.
        activeFocusOnTab: true
        currentIndex: -1
        // With the focus and no current row (taking the focus, or rows arriving after it took
        // it, as when the window opens with the focus on the table): the first row shown.
        function takeCurrentRow() {
            if (currentIndex < 0 && count > 0)
                currentIndex = Math.max(0, indexAt(0, contentY + 1));
        }
        onActiveFocusChanged: {
            if (!activeFocus)
                return;
            takeCurrentRow();
            RowFocus.tell(table, currentItem);
        }
        onCountChanged: if (activeFocus) takeCurrentRow()
        onCurrentItemChanged: {
            if (activeFocus && currentItem) {
                FocusReveal.reveal(currentItem);
                RowFocus.tell(table, currentItem);
            }
        }
        Keys.onPressed: event => {
            if ((event.key === Qt.Key_Home || event.key === Qt.Key_End) && count > 0) {
                event.accepted = true;
                currentIndex = event.key === Qt.Key_Home ? 0 : count - 1;
                return;
            }
            if (event.key !== Qt.Key_Space && event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter)
                return;
            event.accepted = true;
            if (currentItem) {
                FocusReveal.reveal(currentItem); // scrolled away meanwhile: opened where it is seen
                currentItem.openDetails();
            }
        }

        delegate: Rectangle {
            id: tableRow
            required property int index
            required property string date
            required property string country
            required property string address
            function openDetails() {
                root.openDetails(tableRow.index, infoButton);
            }
            objectName: "tableRow"
            Accessible.role: Accessible.Row
            Accessible.name: OutsideText.line(tableRow.address) + ", " + OutsideText.line(tableRow.country) + ", "
                             + OutsideText.line(tableRow.date)
            width: ListView.view.width
            height: 26
            color: tableRow.index % 2 ? Qt.rgba(YorvStyle.separator.r, YorvStyle.separator.g, YorvStyle.separator.b, 0.05)
                                      : YorvStyle.textBackground

            Row {
                anchors.fill: parent

                Repeater {
                    model: [tableRow.date, tableRow.country, tableRow.address]

                    Item {
                        id: cell
                        required property string modelData
                        required property int index
                        objectName: "cell" + cell.index
                        width: root.columnWidth(cell.index)
                        height: tableRow.height

                        YorvText {
                            id: cellText
                            objectName: "cellText"
                            anchors.fill: parent
                            anchors.leftMargin: root.cellMargins
                            verticalAlignment: Text.AlignVCenter
                            text: OutsideText.line(cell.modelData)
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font: YorvStyle.body
                            color: YorvStyle.primaryText
                            Accessible.name: cellText.text // whole, also where it is elided
                        }
                        HoverHandler {
                            id: cellHover
                            enabled: cellText.truncated
                        }
                        Loader {
                            active: cellText.truncated && cellHover.hovered
                            sourceComponent: YorvToolTip {
                                visible: true
                                text: cellText.text
                            }
                        }
                    }
                }

                Item {
                    width: root.columnWidth(3)
                    height: tableRow.height

                    ToolButton {
                        id: infoButton
                        objectName: "infoButton"
                        anchors.centerIn: parent
                        width: 20
                        height: 20
                        padding: 0
                        flat: true
                        icon.source: "image://icons/info.circle"
                        icon.width: 16
                        icon.height: 16
                        // Drawn on the table itself in every state (the style's grey hover and press fill
                        // took the symbol below 3:1): hovered or pressed, the symbol takes the text's
                        // stronger contrast instead; the current row's while the table has the keyboard's
                        // focus, a ring. Seen on the rows' base and on their shaded stripes (which lie
                        // between the base and the window colour). The table is the Tab stop, not the button.
                        icon.color: hovered || down
                                    ? ControlPalette.readable(ControlPalette.readable(YorvStyle.accent, YorvStyle.textBackground),
                                                              YorvStyle.palette.window)
                                    : ControlPalette.distinct(ControlPalette.distinct(YorvStyle.accent, YorvStyle.textBackground),
                                                              YorvStyle.palette.window)
                        focusPolicy: Qt.NoFocus
                        background: Item {
                            YorvFocusRing {
                                anchors.fill: parent
                                anchors.margins: -1
                                radius: width / 2
                                surface: YorvStyle.textBackground
                                visible: table.activeFocus && tableRow.ListView.isCurrentItem
                            }
                        }
                        Accessible.name: qsTr("Details of %1").arg(tableRow.address)
                        display: AbstractButton.IconOnly
                        onClicked: {
                            table.currentIndex = tableRow.index;
                            tableRow.openDetails();
                        }
                    }
                }
            }
        }
    }

    BlockedIPDetails {
        id: details
        viewModel: root.model
    }

    BlockedIPDetailsPopover {
        id: popover
        objectName: "detailsPopover"
        parent: root
        details: details
        y: root.popoverWindowY() - root.mapToItem(null, 0, 0).y
    }
}
