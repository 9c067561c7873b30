// A bar chart whose bars hardly show on its plot area.
import QtQuick
import QtCharts

Item {
    id: root

    property bool faint: true

    width: 240
    height: 160

    SystemPalette { id: system }

    ChartView {
        objectName: "plantedChart"
        anchors.fill: parent
        antialiasing: true
        legend.visible: false
        backgroundColor: system.window
        backgroundRoundness: 0

        BarSeries {
            axisX: BarCategoryAxis {
                categories: ["a", "b", "c"]
                labelsColor: system.windowText
                gridVisible: false
            }
            axisY: ValueAxis {
                min: 0
                max: 10
                labelsColor: system.windowText
                gridVisible: false
            }

            BarSet {
                label: "blocked"
                values: [4, 9, 6]
                color: root.faint ? Qt.tint(system.window, Qt.alpha(system.windowText, 0.15)) : system.windowText
                borderColor: color
            }
        }
    }
}
