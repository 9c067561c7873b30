pragma ComponentBehavior: Bound
import QtQuick
import QtCharts
import Yorv

// The blocks of each hour of the recent timeframe: one bar per hour, spanning it, as high as its
// count. The axis names the hours; at midnight it adds the month and day, and a thin stroke marks
// midnight across the plot. The hour labels are drawn here, plain, each whole under its mark: the
// chart's own axis labels share the plot's width out evenly, eliding the date ("Dec …") and
// dropping labels that would touch. The bars are drawn here too, over the chart's grid: the chart
// draws itself whole into an image on the main thread at each change of a bar it draws (some
// milliseconds a frame of a growing bar), while these are the scene graph's. A new count moves
// its bar from where it is (BarGrowth); the axes change only when the hours or the count axis's
// round steps do.
ChartView {
    id: chart

    required property ProtectViewModel model
    // The model's lists, read once per change (each read of a list property copies it whole).
    property var buckets: []
    property var marks: []
    readonly property int largestCount: chart.buckets.reduce((largest, bucket) => Math.max(largest, bucket.count), 0)
    // About the plot's height (the chart's less its margins and the half labels over and under the
    // axis's ends): the plot itself moves with the count axis's labels.
    readonly property real plotHeight: chart.height - chart.margins.top - chart.margins.bottom - hourLabelMetrics.height
    readonly property var countScale: CountAxisScale.scale(chart.largestCount * 1.15,
                                                           CountAxisScale.intervals(chart.plotHeight,
                                                                                    hourLabelMetrics.height))

    backgroundColor: "transparent"
    plotAreaColor: "transparent"
    legend.visible: false
    antialiasing: false
    animationOptions: ChartView.NoAnimation
    // Room on the right for half of the last hour's label, which sits on the plot's edge.
    // Below the plot: room for the hour labels, two lines when one of them is midnight's.
    readonly property bool hasMidnight: chart.marks.some(mark => mark.midnight)
    margins { left: 0; right: 22; top: 4; bottom: (chart.hasMidnight ? 2 : 1) * hourLabelMetrics.height - 2 }

    FontMetrics {
        id: hourLabelMetrics
        font: YorvStyle.body
    }

    CategoryAxis {
        id: hourAxis
        objectName: "hourAxis"
        min: -0.5
        max: Math.max(chart.marks.length - 1.5, 0.5)
        startValue: -0.5001
        labelsPosition: CategoryAxis.AxisLabelsPositionOnValue
        labelsVisible: false
        gridLineColor: Qt.rgba(YorvStyle.primaryText.r, YorvStyle.primaryText.g, YorvStyle.primaryText.b, 0.15)
        lineVisible: false
    }

    // ValuesAxis: the same type as ValueAxis, under the name the Qt Charts type file resolves.
    ValuesAxis {
        id: countAxis
        objectName: "countAxis"
        min: 0
        max: chart.countScale.max
        tickType: ValuesAxis.TicksDynamic
        tickAnchor: 0
        tickInterval: chart.countScale.step
        labelFormat: "%d"
        labelsColor: YorvStyle.primaryText
        gridLineColor: hourAxis.gridLineColor
        lineVisible: false
    }

    BarGrowth {
        id: growth
    }

    // Each bar spans its hour's category less a sliver on each side.
    Repeater {
        model: growth.keys.length

        Rectangle {
            id: bar
            required property int index
            objectName: "bar" + bar.index
            readonly property real barLeft: chart.xOf(bar.index - 0.48)
            x: bar.barLeft
            width: chart.xOf(bar.index + 0.48) - bar.barLeft
            height: chart.plotArea.height * Math.min((growth.heights[bar.index] ?? 0) / countAxis.max, 1)
            y: chart.plotArea.y + chart.plotArea.height - bar.height
            // The accent, seen on the card and on the window.
            color: ControlPalette.distinct(ControlPalette.distinct(YorvStyle.accent, YorvStyle.textBackground),
                                           YorvStyle.palette.window)
        }
    }

    // What holds the axes, with no points: a chart shows only the axes of its series.
    LineSeries {
        axisX: hourAxis
        axisY: countAxis
    }

    // The midnight line, over the bars beside it. Two whole pixel columns wherever the mark falls
    // between pixels, and wholly inside the plot: at either end of the axis it lies along the
    // plot's edge (the chart's own stroke there lost half of itself to the plot's edge, and the
    // column left drew at 2.7:1).
    Rectangle {
        id: midnightLine
        objectName: "midnightLine"
        readonly property var midnight: chart.marks.find(mark => mark.midnight)
        visible: midnightLine.midnight !== undefined
        width: 2
        x: midnightLine.visible ? Math.min(Math.max(chart.xOf(midnightLine.midnight.position) - midnightLine.width / 2,
                                                    chart.plotArea.x),
                                           chart.plotArea.x + chart.plotArea.width - midnightLine.width)
                                : 0
        y: chart.plotArea.y
        height: chart.plotArea.height
        color: Qt.rgba(YorvStyle.primaryText.r, YorvStyle.primaryText.g, YorvStyle.primaryText.b, 0.6)
    }

    // Each mark's label: the hour centred under the mark, the month and day below it at midnight,
    // both from the same leading edge.
    Repeater {
        model: chart.marks

        Column {
            id: hourLabel

            required property var modelData

            objectName: "hourLabel"
            x: chart.xOf(hourLabel.modelData.position) - hourText.width / 2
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

    // The x of a place on the hour axis.
    function xOf(position) {
        return chart.plotArea.x + chart.plotArea.width * (position - hourAxis.min) / (hourAxis.max - hourAxis.min)
    }

    function rebuildAxis() {
        chart.marks = Array.from(chart.model.hourMarks)
        for (const label of Array.from(hourAxis.categoriesLabels))
            hourAxis.remove(label)
        for (const mark of chart.marks) {
            // Labels name the categories: keep each one distinct (an hour repeats once a year).
            let label = mark.label
            while (hourAxis.categoriesLabels.indexOf(label) >= 0)
                label += "\u200b"
            hourAxis.append(label, mark.position)
        }
    }

    // A bucket is known by the hour it starts at: when the hours move on, each count moves with
    // its hour and the new hour's bar grows from the axis.
    function showBuckets(animated) {
        chart.buckets = Array.from(chart.model.hourBuckets)
        growth.show(chart.buckets.map(bucket => bucket.start.getTime()), chart.buckets.map(bucket => bucket.count),
                    animated)
    }

    Component.onCompleted: {
        chart.rebuildAxis()
        chart.showBuckets(false)
    }
    Connections {
        target: chart.model
        function onHourMarksChanged() { chart.rebuildAxis() }
        function onBlockedIPsByHourChanged() { chart.showBuckets(true) }
    }
}
