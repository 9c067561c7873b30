import QtQuick
import QtQuick.Layouts
import Yorv

// The dashboard: the header, then the trends and the table of blocked addresses, side by side
// from 750 wide (inside the padding), stacked below that.
Item {
    id: root

    required property ProtectViewModel model
    readonly property bool sideBySide: body.width >= 750

    SystemPalette { id: systemPalette; colorGroup: SystemPalette.Active }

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
            readonly property real cellHeight: root.sideBySide ? height : (height - spacing) / 2

            ProtectTrendsLargeView {
                objectName: "trends"
                model: root.model
                width: area.cellWidth
                height: area.cellHeight
            }

            Rectangle {
                objectName: "tableCard"
                x: root.sideBySide ? area.cellWidth + area.spacing : 0
                y: root.sideBySide ? 0 : area.cellHeight + area.spacing
                width: area.cellWidth
                height: area.cellHeight
                radius: 10
                color: systemPalette.base
                border.color: systemPalette.mid
                border.width: 0.5
                clip: true

                IPBlockingTableView {
                    anchors.fill: parent
                    anchors.margins: 1
                    model: root.model
                }
            }
        }
    }
}
