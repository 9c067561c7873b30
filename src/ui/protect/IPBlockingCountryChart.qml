pragma ComponentBehavior: Bound
import QtQuick
import QtCharts
import Yorv

// The blocks of each country: one green bar per country code in the view model's order (fewest
// first), with the code's flag above the bar. Axis labels are rich text: the codes come escaped.
ChartView {
    id: chart

    required property ProtectViewModel model
    readonly property var groups: model.countryGroups
    readonly property var categories: codeAxis.categories
    readonly property int largestCount: groups.reduce((largest, group) => Math.max(largest, group.count), 0)

    backgroundColor: "transparent"
    plotAreaColor: "transparent"
    legend.visible: false
    antialiasing: true
    animationOptions: ChartView.SeriesAnimations
    animationDuration: 500
    margins { left: 0; right: 0; top: 4; bottom: 0 }

    BarCategoryAxis {
        id: codeAxis
        objectName: "codeAxis"
        categories: chart.groups.map(group => group.axisLabel)
        labelsColor: YorvStyle.primaryText
        gridVisible: false
        lineVisible: false
    }

    // ValuesAxis: the same type as ValueAxis, under the name the Qt Charts type file resolves.
    ValuesAxis {
        id: countAxis
        min: 0
        // Room above the tallest bar for its flag.
        max: Math.max(4, Math.ceil(chart.largestCount * 1.25))
        tickType: ValuesAxis.TicksDynamic
        tickAnchor: 0
        tickInterval: Math.max(1, Math.ceil(countAxis.max / 4))
        labelFormat: "%d"
        labelsColor: YorvStyle.primaryText
        gridLineColor: Qt.rgba(YorvStyle.primaryText.r, YorvStyle.primaryText.g, YorvStyle.primaryText.b, 0.15)
        lineVisible: false
    }

    BarSeries {
        id: bars
        axisX: codeAxis
        axisY: countAxis

        BarSet {
            label: StringTable.text("Protection", "totalCountLabel")
            // Seen on the card and on the window.
            color: ControlPalette.distinct(ControlPalette.distinct(YorvStyle.green, YorvStyle.textBackground),
                                           YorvStyle.palette.window)
            borderColor: color
            values: chart.groups.map(group => group.count)
        }
    }

    Repeater {
        model: chart.groups

        YorvText {
            required property var modelData
            required property int index
            objectName: "flag" + index
            // Follows the plot area and both axes: a flag made before the axes take the new groups
            // moves once they have.
            readonly property point barTop: {
                chart.plotArea
                codeAxis.categories
                countAxis.max
                return chart.mapToPosition(Qt.point(index, modelData.count), bars)
            }
            x: barTop.x - width / 2
            y: barTop.y - height - 2
            text: modelData.flag
            font.pixelSize: 14
        }
    }
}
