import QtQuick
import QtCharts
import Yorv

// The blocks of each hour of the recent timeframe: one bar per hour, spanning it, as high as its
// count. The axis names the hours; at midnight it adds the month and day, and the midnight grid
// line is a thin stroke. Axis labels are rich text: the view model escapes them.
ChartView {
    id: chart

    required property ProtectViewModel model
    readonly property var buckets: model.hourBuckets
    readonly property int largestCount: buckets.reduce((largest, bucket) => Math.max(largest, bucket.count), 0)

    SystemPalette { id: systemPalette; colorGroup: SystemPalette.Active }
    readonly property bool dark: systemPalette.window.hslLightness < 0.5

    theme: dark ? ChartView.ChartThemeDark : ChartView.ChartThemeLight
    backgroundColor: "transparent"
    plotAreaColor: "transparent"
    legend.visible: false
    antialiasing: true
    animationOptions: ChartView.SeriesAnimations
    animationDuration: 500
    margins { left: 0; right: 0; top: 4; bottom: 0 }

    CategoryAxis {
        id: hourAxis
        objectName: "hourAxis"
        min: -0.5
        max: Math.max(chart.buckets.length - 0.5, 0.5)
        startValue: -0.5001
        labelsPosition: CategoryAxis.AxisLabelsPositionOnValue
        labelsColor: systemPalette.windowText
        gridLineColor: Qt.rgba(systemPalette.windowText.r, systemPalette.windowText.g, systemPalette.windowText.b, 0.15)
        lineVisible: false
    }

    ValueAxis {
        id: countAxis
        min: 0
        max: Math.max(4, Math.ceil(chart.largestCount * 1.15))
        tickType: ValueAxis.TicksDynamic
        tickAnchor: 0
        tickInterval: Math.max(1, Math.ceil(max / 4))
        labelFormat: "%d"
        labelsColor: systemPalette.windowText
        gridLineColor: hourAxis.gridLineColor
        lineVisible: false
    }

    BarSeries {
        id: bars
        axisX: hourAxis
        axisY: countAxis
        barWidth: 0.96

        BarSet {
            id: barSet
            label: qsTr("Alerts")
            values: chart.buckets.map(bucket => bucket.count)
        }
    }

    LineSeries {
        id: midnightLine
        objectName: "midnightLine"
        axisX: hourAxis
        axisY: countAxis
        width: 0.5
        color: Qt.rgba(systemPalette.windowText.r, systemPalette.windowText.g, systemPalette.windowText.b, 0.6)
    }

    function rebuildAxis() {
        for (const label of hourAxis.categoriesLabels)
            hourAxis.remove(label)
        midnightLine.clear()
        for (const mark of model.hourMarks) {
            // Labels name the categories: keep each one distinct (an hour repeats once a year).
            let label = mark.label
            while (hourAxis.categoriesLabels.indexOf(label) >= 0)
                label += "\u200b"
            hourAxis.append(label, mark.position)
            if (mark.midnight && midnightLine.count === 0) {
                midnightLine.append(mark.position, 0)
                midnightLine.append(mark.position, countAxis.max)
            }
        }
    }

    Component.onCompleted: rebuildAxis()
    Connections {
        target: chart.model
        function onBlockedIPsByHourChanged() { chart.rebuildAxis() }
    }
}
