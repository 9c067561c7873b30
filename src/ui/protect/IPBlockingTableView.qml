pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Yorv

// Every blocked address, newest first: date, country, address and a button that opens the
// address's details in a popover. The one popover belongs to the table (rows come and go as it
// scrolls), and stays where it opened while new rows arrive at the top: below the row's button, or
// above the row when there is no room below, and always inside the window.
Item {
    id: root

    required property ProtectViewModel model
    readonly property alias table: table
    readonly property alias popover: popover
    readonly property alias details: details

    function columnWidth(column) {
        const free = Math.max(0, table.width - 20 - 24)
        switch (column) {
        case 0: return Math.max(120, free * 0.34)
        case 1: return Math.max(60, free * 0.33)
        case 2: return Math.max(20, free * 0.33)
        default: return 20 + 24
        }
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

    // The column titles over the table, in the table's column widths and following its horizontal
    // scroll. A plain row of cells: a header view synced to the table loads no column while the
    // table has no row, so the empty table showed no header in the app's window.
    Item {
        id: header
        objectName: "tableHeader"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 28
        clip: true

        Row {
            x: -table.contentX

            Repeater {
                model: [StringTable.text("Protection", "dateLabel"), StringTable.text("Protection", "countryLabel"),
                        StringTable.text("Protection", "ipAddressLabel"), ""]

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

    TableView {
        id: table
        objectName: "blockedTable"
        Accessible.role: Accessible.Pane
        Accessible.name: qsTr("Blocked addresses")
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // Rows scrolled out are destroyed, not kept for reuse: a kept row stays in its old place,
        // only culled from drawing, where it reads as drawn over the row now there.
        reuseItems: false
        model: root.model.tableModel
        columnWidthProvider: column => root.columnWidth(column)
        onWidthChanged: forceLayout()

        ScrollBar.vertical: ScrollBar {}

        delegate: Rectangle {
            id: cell
            required property int row
            required property int column
            required property var display
            implicitHeight: 26
            color: cell.row % 2 ? Qt.rgba(YorvStyle.separator.r, YorvStyle.separator.g, YorvStyle.separator.b, 0.05)
                                : YorvStyle.textBackground

            YorvText {
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 4
                visible: cell.column < 3
                verticalAlignment: Text.AlignVCenter
                text: cell.column < 3 ? OutsideText.line(cell.display ?? "") : ""
                elide: Text.ElideRight
                maximumLineCount: 1
                font: YorvStyle.body
                color: YorvStyle.primaryText
            }

            ToolButton {
                id: infoButton
                objectName: "infoButton"
                visible: cell.column === 3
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
                // stronger contrast instead; focused, a ring. Seen on the rows' base and on their
                // shaded stripes (which lie between the base and the window colour).
                icon.color: hovered || down
                            ? ControlPalette.readable(ControlPalette.readable(YorvStyle.accent, YorvStyle.textBackground),
                                                      YorvStyle.palette.window)
                            : ControlPalette.distinct(ControlPalette.distinct(YorvStyle.accent, YorvStyle.textBackground),
                                                      YorvStyle.palette.window)
                background: Rectangle {
                    radius: width / 2
                    color: "transparent"
                    border.width: infoButton.visualFocus ? 1 : 0
                    border.color: infoButton.icon.color
                }
                Accessible.name: qsTr("Details")
                display: AbstractButton.IconOnly
                onClicked: root.openDetails(cell.row, this)
            }
        }
    }

    BlockedIPDetails {
        id: details
        viewModel: root.model
    }

    Popup {
        id: popover
        objectName: "detailsPopover"
        parent: root
        width: 325
        y: root.popoverWindowY() - root.mapToItem(null, 0, 0).y
        // Qt keeps a popup with margins inside its window, whatever height it grows to.
        margins: 0
        padding: 0
        modal: false
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        onClosed: details.close()

        contentItem: BlockedIPDetailView {
            details: details
            shown: popover.visible
        }
        background: Rectangle {
            radius: 10
            color: YorvStyle.palette.window
            border.color: YorvStyle.separator
        }
    }
}
