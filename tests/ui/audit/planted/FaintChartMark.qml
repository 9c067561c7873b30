// A chart whose bars, drawn over it as the scene's rectangles, hardly show on it.
import QtQuick
import QtCharts

Item {
    id: root

    property bool faint: true

    width: 240
    height: 160

    SystemPalette { id: system }

    ChartView {
        id: chart
        anchors.fill: parent
        legend.visible: false
        backgroundColor: system.window
        backgroundRoundness: 0

        LineSeries {
            axisX: ValueAxis {
                min: -0.5
                max: 2.5
                labelsVisible: false
                gridVisible: false
            }
            axisY: ValueAxis {
                min: 0
                max: 10
                labelsColor: system.windowText
                gridVisible: false
            }
        }

        Repeater {
            model: [4, 9, 6]

            Rectangle {
                required property int index
                required property int modelData
                objectName: "plantedBar" + index
                x: chart.plotArea.x + chart.plotArea.width * (index + 0.25) / 3
                width: chart.plotArea.width / 6
                height: chart.plotArea.height * modelData / 10
                y: chart.plotArea.y + chart.plotArea.height - height
                color: root.faint ? Qt.tint(system.window, Qt.alpha(system.windowText, 0.15)) : system.windowText
            }
        }
    }
}
