import QtQuick

// The heights of a chart's bars as they move to new values, each from the height it shows at
// that moment: a change that comes while bars still move goes on from where they are. A bar is
// known by its key (a country code, an hour): a key new to the chart grows from nothing, and the
// bars of keys that stay move only by what changed. The move follows a critically damped spring
// with a response of 0.5 s and ends after 0.6 s; nothing moves (and nothing is drawn) between
// changes.
QtObject {
    id: growth

    // The keys shown, in bar order, and each one's height at this moment.
    readonly property var keys: growth.shownKeys
    readonly property var heights: growth.shownKeys.map(key => growth.heightOf(key, growth.elapsed))
    readonly property bool moving: growth.mover.running

    property var shownKeys: []
    property var start: ({})   // key -> height when the move began
    property var target: ({})  // key -> height it moves to
    property real elapsed: growth.duration
    readonly property real duration: 0.6
    readonly property real omega: 2 * Math.PI / 0.5

    function heightOf(key, time) {
        const to = growth.target[key] ?? 0
        if (time >= growth.duration)
            return to
        const from = growth.start[key] ?? 0
        const progress = 1 - (1 + growth.omega * time) * Math.exp(-growth.omega * time)
        return from + (to - from) * progress
    }

    // Shows `values` for `newKeys` (same length); with `animated` false at once.
    function show(newKeys, values, animated) {
        const from = {}
        const to = {}
        for (let i = 0; i < newKeys.length; ++i) {
            from[newKeys[i]] = animated ? growth.heightOf(newKeys[i], growth.elapsed) : values[i]
            to[newKeys[i]] = values[i]
        }
        growth.mover.stop()
        growth.start = from
        growth.target = to
        growth.shownKeys = newKeys
        growth.elapsed = animated ? 0 : growth.duration
        if (animated)
            growth.mover.start()
    }

    property NumberAnimation mover: NumberAnimation {
        target: growth
        property: "elapsed"
        from: 0
        to: growth.duration
        duration: growth.duration * 1000
    }
}
