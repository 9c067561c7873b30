pragma ComponentBehavior: Bound
import QtQuick
import QtCharts
import Yorv

// The blocks of each country: one green bar per country code in the view model's order (fewest
// first), with the code's flag above the bar and the code below it. The codes are drawn here,
// plain and whole, centred under their bars: on two staggered rows when one row leaves a code
// less room than it needs (the chart's own axis labels elided them to "…"). The bars are drawn
// here too, over the chart's grid: the chart draws itself whole into an image on the main thread
// at each change of a bar it draws, while these are the scene graph's. A new count moves its bar
// from where it is, a bar being known by its code (BarGrowth); the count axis keeps round steps.
ChartView {
    id: chart

    required property ProtectViewModel model
    // The model's groups, read once per change (each read of a list property copies it whole).
    property var groups: []
    readonly property int largestCount: chart.groups.reduce((largest, group) => Math.max(largest, group.count), 0)
    // About the plot's height (the chart's less its margins and the half labels over and under the
    // axis's ends): the plot itself moves with the count axis's labels.
    readonly property real plotHeight: chart.height - chart.margins.top - chart.margins.bottom - codeMetrics.height
    readonly property var countScale: CountAxisScale.scale(chart.largestCount * 1.25,
                                                           CountAxisScale.intervals(chart.plotHeight,
                                                                                    codeMetrics.height))
    // The codes as shown, and the room each bar's share of the width leaves them; the share is
    // judged on the chart's width less the count axis's labels, so that the rows do not depend
    // on the plot they shape.
    readonly property var codes: chart.groups.map(group => group.line)
    readonly property real widestCode: chart.codes.reduce((widest, code) => Math.max(widest, codeMetrics.advanceWidth(code)), 0)
    readonly property real share: (chart.width - codeMetrics.advanceWidth("0000") - 8) / Math.max(chart.codes.length, 1)
    readonly property int codeRows: chart.widestCode + 6 <= chart.share ? 1 : 2

    backgroundColor: "transparent"
    plotAreaColor: "transparent"
    legend.visible: false
    antialiasing: false
    animationOptions: ChartView.NoAnimation
    margins { left: 0; right: 0; top: 4; bottom: chart.codeRows * codeMetrics.height + 2 }

    FontMetrics {
        id: codeMetrics
        font: YorvStyle.body
    }

    // Bar i spans i - 0.5 to i + 0.5; the codes under the bars are drawn here.
    ValuesAxis {
        id: codeAxis
        objectName: "codeAxis"
        min: -0.5
        max: Math.max(chart.groups.length, 1) - 0.5
        labelsVisible: false
        gridVisible: false
        lineVisible: false
    }

    // ValuesAxis: the same type as ValueAxis, under the name the Qt Charts type file resolves.
    ValuesAxis {
        id: countAxis
        objectName: "countAxis"
        min: 0
        // Room above the tallest bar for its flag.
        max: chart.countScale.max
        tickType: ValuesAxis.TicksDynamic
        tickAnchor: 0
        tickInterval: chart.countScale.step
        labelFormat: "%d"
        labelsColor: YorvStyle.primaryText
        gridLineColor: Qt.rgba(YorvStyle.primaryText.r, YorvStyle.primaryText.g, YorvStyle.primaryText.b, 0.15)
        lineVisible: false
    }

    // What holds the axes (a chart shows only the axes of its series); it has no points.
    LineSeries {
        axisX: codeAxis
        axisY: countAxis
    }

    BarGrowth {
        id: growth
    }

    // The middle of bar `index` on the plot.
    function barCentre(index) {
        return chart.plotArea.x + chart.plotArea.width * (index + 0.5) / Math.max(chart.groups.length, 1)
    }

    // A delegate per bar, kept while the number of bars stays (a list model would make them all
    // anew on each change): the bar, half its category wide, its code and its flag.
    Repeater {
        model: chart.groups.length

        Rectangle {
            id: bar
            required property int index
            objectName: "bar" + bar.index
            x: chart.barCentre(bar.index) - width / 2
            width: chart.plotArea.width / Math.max(chart.groups.length, 1) / 2
            height: chart.plotArea.height * Math.min((growth.heights[bar.index] ?? 0) / countAxis.max, 1)
            y: chart.plotArea.y + chart.plotArea.height - bar.height
            // Seen on the card and on the window.
            color: ControlPalette.distinct(ControlPalette.distinct(YorvStyle.green, YorvStyle.textBackground),
                                           YorvStyle.palette.window)
        }
    }

    Repeater {
        model: chart.groups.length

        YorvText {
            id: code
            required property int index
            objectName: "code" + index
            readonly property int row: chart.codeRows > 1 ? code.index % 2 : 0
            width: Math.min(implicitWidth, chart.codeRows * chart.plotArea.width / Math.max(chart.groups.length, 1) - 4)
            x: chart.barCentre(code.index) - width / 2
            y: chart.plotArea.y + chart.plotArea.height + 2 + code.row * codeMetrics.height
            text: chart.codes[code.index] ?? ""
            elide: Text.ElideRight
            font: YorvStyle.body
            color: YorvStyle.primaryText
        }
    }

    Repeater {
        model: chart.groups.length

        YorvText {
            id: flag
            required property int index
            objectName: "flag" + index
            // On the bar's top as it moves.
            readonly property real barHeight: growth.heights[flag.index] ?? 0
            x: chart.barCentre(flag.index) - width / 2
            y: chart.plotArea.y + chart.plotArea.height * (1 - flag.barHeight / countAxis.max) - height - 2
            text: chart.groups[flag.index]?.flag ?? ""
            font.pixelSize: 14
        }
    }

    function showGroups(animated) {
        chart.groups = Array.from(chart.model.countryGroups)
        growth.show(chart.groups.map(group => group.code), chart.groups.map(group => group.count), animated)
    }

    Component.onCompleted: chart.showGroups(false)
    Connections {
        target: chart.model
        function onBlockedIPsByCountryChanged() { chart.showGroups(true) }
    }
}
