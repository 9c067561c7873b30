import QtQuick
import QtQuick.Window
import QtTest
import Yorv

// The dashboard's charts as drawn (under a display: the cards draw through a shader), read from
// the window's pixels.
Item {
    id: window
    width: 1000
    height: 675

    Component {
        id: viewComponent
        ProtectView {}
    }

    TestCase {
        name: "ProtectDrawn"
        when: windowShown

        // What the display does on a loaded two-core machine under the sanitizers (as
        // tests/support/DesktopWait.h): Qt's default of 5 s is too short there.
        readonly property int desktopWaitMs: 30000

        // The first refresh has ended and the dashboard is made.
        function loaded(view) {
            tryVerify(() => !view.model.isFirstLoad && !findChild(view, "loadingOverlay").visible, desktopWaitMs)
            waitForRendering(view, desktopWaitMs)
        }

        // The height of the bar in the middle of category `index` of `count`, read from the drawn
        // pixels: from just above the plot's bottom up to where the bar's colour ends. (The
        // window is grabbed: a grab of a nested item takes its place in its parent for its place
        // in the window.)
        function barHeight(chart, index, count) {
            const image = grabImage(window)
            const at = chart.mapToItem(window, chart.plotArea.x + chart.plotArea.width * (index + 0.5) / count,
                                       chart.plotArea.y + chart.plotArea.height)
            const x = Math.round(at.x)
            const bottom = Math.floor(at.y) - 2
            const top = bottom - chart.plotArea.height
            const colour = image.pixel(x, bottom)
            let y = bottom
            while (y > top && Qt.colorEqual(image.pixel(x, y - 1), colour))
                --y
            return bottom - y
        }
        function settledBarHeight(chart, index, count) {
            let last = -1
            let height = -2
            tryVerify(() => {
                last = height
                height = barHeight(chart, index, count)
                return height === last && height > 0
            }, 3000, "the bar stands still")
            return height
        }

        // A new block moves its bar up from the height it shows: on the way it never drops back
        // towards the axis (each new list started every bar over from the axis, so that at two
        // blocks a second no bar was ever drawn), and it ends higher.
        function test_barsGrowFromWhereTheyAre_data() {
            // Nineteen blocks, the last of each chart's bars: NL (7 of 19) and the 14:00 hour (all of
            // them); one more stays within the count axis's top.
            return [ { tag: "by country", chart: "countryChart", index: 2, count: 3 },
                     { tag: "by hour", chart: "timeChart", index: 5, count: 6 } ]
        }
        function test_barsGrowFromWhereTheyAre(data) {
            const model = fixture.makeViewModel(19, false, "2026-06-10T14:30:00")
            const view = createTemporaryObject(viewComponent, window, { model: model, width: 1000, height: 675 })
            loaded(view)
            const chart = findChild(view, data.chart)
            const before = settledBarHeight(chart, data.index, data.count)
            fixture.block("NL", "192.0.2.1")
            // Watched until it stands higher (however long a loaded machine takes to start it).
            let lowest = before
            let last = -1
            let height = before
            tryVerify(() => {
                last = height
                height = barHeight(chart, data.index, data.count)
                lowest = Math.min(lowest, height)
                return height > before && height === last
            }, desktopWaitMs, "the bar stands higher than " + before)
            verify(lowest >= before - 1, "the bar went down to " + lowest + " from " + before)
        }

    }
}
