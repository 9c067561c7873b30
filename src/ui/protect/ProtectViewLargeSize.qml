import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Yorv

// The dashboard: the header, then the trends and the table of blocked addresses, side by side
// from 750 wide (inside the padding), stacked below that; scrolled when the window is too short
// for them.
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

        // The body scrolls once the window is too short for it: each chart keeps room for its
        // axis's numbers and its codes, and the table for a few rows, down to the window's
        // smallest size (the charts would otherwise have shrunk to a strip of "…").
        Flickable {
            id: scroller
            objectName: "dashboardScroller"
            Layout.fillWidth: true
            Layout.fillHeight: true
            readonly property bool scrolls: area.minimumHeight > scroller.height + 0.5
            contentWidth: width
            contentHeight: Math.max(scroller.height, area.minimumHeight)
            interactive: scroller.scrolls
            clip: scroller.scrolls
            boundsBehavior: Flickable.StopAtBounds

            ScrollBar.vertical: ScrollBar {
                objectName: "dashboardScrollBar"
                policy: scroller.scrolls ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }

            Item {
                id: area
                width: scroller.width - (scroller.scrolls ? scroller.ScrollBar.vertical.width + 4 : 0)
                height: scroller.contentHeight
                readonly property real spacing: 8
                // A chart's card: its title and subtitle, and a plot of some 110 px with its labels.
                readonly property real chartCardMinimum: 230
                readonly property real tableMinimum: 180
                readonly property real trendsMinimum: 2 * area.chartCardMinimum + area.spacing
                readonly property real minimumHeight: root.sideBySide
                    ? area.trendsMinimum : area.trendsMinimum + area.spacing + area.tableMinimum
                readonly property real cellWidth: root.sideBySide ? (width - spacing) / 2 : width
                // Stacked, the two charts get room to be read (up to 400) and the table keeps at
                // least 180 (a few rows).
                readonly property real trendsHeight: root.sideBySide
                    ? height : Math.max(area.trendsMinimum,
                                        Math.min(height - spacing - area.tableMinimum, Math.max((height - spacing) / 2, 400)))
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
}
