import QtQuick
import QtQuick.Layouts
import Yorv

// The dashboard: the header, then the trends and the table of blocked addresses, side by side
// from 750 wide (inside the padding), stacked below that.
Item {
    id: root

    required property ProtectViewModel model
    readonly property bool sideBySide: body.width >= 750

    ColumnLayout {
        id: body
        objectName: "dashboardBody"
        anchors.fill: parent
        anchors.margins: 16
        spacing: 8

        ProtectMacHeaderView {
            Layout.fillWidth: true
            Layout.topMargin: 4
        }

        Item {
            id: area
            Layout.fillWidth: true
            Layout.fillHeight: true
            readonly property real spacing: 8
            readonly property real cellWidth: root.sideBySide ? (width - spacing) / 2 : width
            // Stacked, the two charts get room to be read (up to 400) and the table keeps at
            // least 180 (a few rows).
            readonly property real trendsHeight: root.sideBySide
                ? height : Math.max(0, Math.min(height - spacing - 180, Math.max((height - spacing) / 2, 400)))
            readonly property real tableHeight: root.sideBySide ? height : height - spacing - trendsHeight

            ProtectTrendsLargeView {
                objectName: "trends"
                model: root.model
                width: area.cellWidth
                height: area.trendsHeight
            }

            YorvCard {
                objectName: "tableCard"
                x: root.sideBySide ? area.cellWidth + area.spacing : 0
                y: root.sideBySide ? 0 : area.trendsHeight + area.spacing
                width: area.cellWidth
                height: area.tableHeight

                IPBlockingTableView {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    model: root.model
                }
            }
        }
    }
}
