pragma ComponentBehavior: Bound
import QtQuick
import QtCharts
import Yorv

// The blocks of each hour of the recent timeframe: one bar per hour, spanning it, as high as its
// count. The axis names the hours; at midnight it adds the month and day, and the midnight grid
// line is a thin stroke. The hour labels are drawn here, plain, each whole under its mark: the
// chart's own axis labels share the plot's width out evenly, eliding the date ("Dec …") and
// dropping labels that would touch.
ChartView {
    id: chart

    required property ProtectViewModel model
    readonly property var buckets: model.hourBuckets
    readonly property int largestCount: buckets.reduce((largest, bucket) => Math.max(largest, bucket.count), 0)

    backgroundColor: "transparent"
    plotAreaColor: "transparent"
    legend.visible: false
    antialiasing: true
    animationOptions: ChartView.SeriesAnimations
    animationDuration: 500
    // Room on the right for half of the last hour's label, which sits on the plot's edge.
    // Below the plot: room for the hour labels, two lines when one of them is midnight's.
    readonly property bool hasMidnight: {
        const marks = chart.model.hourMarks
        for (let i = 0; i < marks.length; ++i) {
            if (marks[i].midnight)
                return true
        }
        return false
    }
    margins { left: 0; right: 22; top: 4; bottom: (chart.hasMidnight ? 2 : 1) * hourLabelMetrics.height - 2 }

    FontMetrics {
        id: hourLabelMetrics
        font: YorvStyle.body
    }

    CategoryAxis {
        id: hourAxis
        objectName: "hourAxis"
        min: -0.5
        max: Math.max(chart.buckets.length - 0.5, 0.5)
        startValue: -0.5001
        labelsPosition: CategoryAxis.AxisLabelsPositionOnValue
        labelsVisible: false
        gridLineColor: Qt.rgba(YorvStyle.primaryText.r, YorvStyle.primaryText.g, YorvStyle.primaryText.b, 0.15)
        lineVisible: false
    }

    // ValuesAxis: the same type as ValueAxis, under the name the Qt Charts type file resolves.
    ValuesAxis {
        id: countAxis
        min: 0
        max: Math.max(4, Math.ceil(chart.largestCount * 1.15))
        tickType: ValuesAxis.TicksDynamic
        tickAnchor: 0
        tickInterval: Math.max(1, Math.ceil(countAxis.max / 4))
        labelFormat: "%d"
        labelsColor: YorvStyle.primaryText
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
            // The accent, seen on the card and on the window.
            color: ControlPalette.distinct(ControlPalette.distinct(YorvStyle.accent, YorvStyle.textBackground),
                                           YorvStyle.palette.window)
            borderColor: color
            values: chart.buckets.map(bucket => bucket.count)
        }
    }

    LineSeries {
        id: midnightLine
        objectName: "midnightLine"
        axisX: hourAxis
        axisY: countAxis
        // Two pixels wide: wherever the midnight mark falls between pixels, one column of the
        // stroke is drawn in its whole colour (a half-pixel stroke drew at 2.3 to 2.7:1).
        width: 2
        color: Qt.rgba(YorvStyle.primaryText.r, YorvStyle.primaryText.g, YorvStyle.primaryText.b, 0.6)
    }

    // Each mark's label: the hour centred under the mark, the month and day below it at midnight,
    // both from the same leading edge.
    Repeater {
        model: chart.model.hourMarks

        Column {
            id: hourLabel

            required property var modelData

            objectName: "hourLabel"
            readonly property real markX: chart.plotArea.x + chart.plotArea.width
                                          * (hourLabel.modelData.position - hourAxis.min) / (hourAxis.max - hourAxis.min)
            x: hourLabel.markX - hourText.width / 2
            y: chart.plotArea.y + chart.plotArea.height + 4

            YorvText {
                id: hourText
                objectName: "hourText"
                text: hourLabel.modelData.hour
                font: YorvStyle.body
                color: YorvStyle.primaryText
            }
            YorvText {
                objectName: "dateText"
                visible: hourLabel.modelData.midnight
                text: hourLabel.modelData.monthAndDay
                font: YorvStyle.body
                color: YorvStyle.primaryText
            }
        }
    }

    function rebuildAxis() {
        for (const label of hourAxis.categoriesLabels)
            hourAxis.remove(label)
        midnightLine.clear()
        for (const mark of chart.model.hourMarks) {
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
