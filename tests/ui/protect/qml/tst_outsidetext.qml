import QtQuick
import QtTest
import Yorv
import "../../support/HostileTexts.js" as Hostile

// A hostile address (as the Orbel sends it) and country code in the table's cells and the chart's
// flag, and a hostile geolocation record in the details popover: one plain line each, isolated,
// elided to its box; the popover keeps its width.
Item {
    id: window
    width: 1000
    height: 675

    Component {
        id: viewComponent
        ProtectView {}
    }

    TestCase {
        name: "ProtectOutsideText"
        when: windowShown

        function check(item, text, what) {
            const found = Hostile.problems(item, text)
            verify(found.length === 0, what + ": " + found.join(", "))
        }

        function test_places_data() {
            return Hostile.cases
        }
        function test_places(data) {
            fixture.setGeocode(true)
            fixture.setWhoisTexts(data.text)
            const view = createTemporaryObject(viewComponent, window,
                                               { model: fixture.makeViewModel(2), width: 1000, height: 675 })
            tryVerify(() => !view.model.isFirstLoad && !findChild(view, "loadingOverlay").visible)
            fixture.block(data.text, data.text)
            const table = findChild(view, "blockedTable")
            tryVerify(() => table.itemAtIndex(0) !== null && table.itemAtIndex(0).address === data.text)
            waitForRendering(view)

            // The country (none for this code: "Unknown Country") and the address.
            const row = table.itemAtIndex(0)
            check(findChild(findChild(row, "cell1"), "cellText"), "Unknown Country", "country cell")
            check(findChild(findChild(row, "cell2"), "cellText"), data.text, "address cell")
            const chart = findChild(view, "countryChart")
            for (let i = 0; i < chart.groups.length; ++i) {
                const flag = findChild(chart, "flag" + i)
                verify(flag.lineCount === 1 && flag.contentWidth < 40, "flag " + i + ": " + flag.text)
                // The code under the bar, cut to its share of the width.
                if (chart.groups[i].code === data.text)
                    check(findChild(chart, "code" + i), data.text, "the code under its bar")
            }

            mouseClick(findChild(row, "infoButton"))
            const popover = findChild(view, "detailsPopover")
            tryVerify(() => popover.opened && !popover.contentItem.details.isLoading)
            waitForRendering(view)
            compare(popover.width, 325)
            check(findChild(popover.contentItem, "detailsAddress"), data.text, "popover title")
            const copy = findChild(popover.contentItem, "copyButton")
            const title = findChild(popover.contentItem, "detailsAddress")
            verify(title.mapToItem(copy, title.width, 0).x <= 0, "the title stays clear of the copy button")
            check(findChild(popover.contentItem, "detailsSubtitle"), data.text + " Address", "popover subtitle")
            for (let row = 1; row < 7; ++row) {
                const value = findChild(findChild(popover.contentItem, "detailsRow" + row), "value")
                check(value, data.text, "details row " + row)
                if (data.text.length === 0)
                    compare(value.text, "No Data")
            }
            keyClick(Qt.Key_Escape)
        }
    }
}
