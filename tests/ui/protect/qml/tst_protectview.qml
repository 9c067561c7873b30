import QtQuick
import QtQuick.Window
import QtTest
import Yorv
import Orbel.Test

Item {
    id: window
    width: 1000
    height: 675

    Component {
        id: viewComponent
        ProtectView {}
    }
    Component {
        id: tableComponent
        IPBlockingTableView {}
    }


    TestCase {
        id: testCase
        name: "ProtectView"
        when: windowShown

        function makeView(blocks, width, holdFetch) {
            const model = fixture.makeViewModel(blocks, holdFetch === true)
            const view = createTemporaryObject(viewComponent, window, { model: model, width: width, height: 675 })
            verify(view)
            return view
        }

        // The axis shows each code as outside text.
        function isolated(codes) {
            return codes.map(code => "\u2068" + code + "\u2069")
        }

        // The first refresh has ended and the dashboard is made.
        function loaded(view) {
            tryVerify(() => !view.model.isFirstLoad && !findChild(view, "loadingOverlay").visible)
            waitForRendering(view)
        }

        function init() {
            fixture.setGeocode(true)
            fixture.setWhois(true)
        }

        function test_loadingUntilTheFirstRefreshEnds() {
            const view = makeView(3, 1000, true)
            wait(0)
            compare(view.model.blockedCount, 3) // the addresses are there already
            verify(findChild(view, "loadingOverlay").visible)
            verify(!findChild(view, "dashboardBody"))
            fixture.releaseFetches()
            loaded(view)
            verify(!findChild(view, "loadingOverlay").visible)
            verify(findChild(view, "dashboardBody"))
        }

        // The window opens with the focus on its first control, the table, at its first row.
        function test_opensWithTheFocusOnTheTable() {
            const view = makeView(5, 1000)
            loaded(view)
            const table = findChild(view, "blockedTable")
            tryVerify(() => table.activeFocus, 5000, "the table has the focus")
            compare(table.currentIndex, 0)
            tryVerify(() => table.currentItem && table.currentItem.activeFocus, 5000, "the first row has the focus")
        }

        // Opened with no blocks, the table has the focus and no row; the first block to arrive is
        // its current row (told to a screen reader, ringed).
        function test_firstRowArrivingWhileFocusedIsCurrent() {
            const view = makeView(0, 1000)
            loaded(view)
            const table = findChild(view, "blockedTable")
            tryVerify(() => table.activeFocus, 5000, "the table has the focus")
            compare(table.currentIndex, -1)
            fixture.block("DE", "198.51.100.7")
            tryCompare(table, "count", 1)
            tryCompare(table, "currentIndex", 0)
            tryVerify(() => table.currentItem && table.currentItem.activeFocus, 5000, "the first row has the focus")
        }

        // 16 of padding on each side: 782 leaves exactly 750 inside.
        function test_layout_data() {
            return [
                { tag: "750 inside: side by side", width: 782, sideBySide: true },
                { tag: "749.5 inside: stacked", width: 781.5, sideBySide: false }
            ]
        }
        function test_layout(data) {
            const view = makeView(5, data.width)
            loaded(view)
            const body = findChild(view, "dashboardBody")
            compare(body.width, data.width - 32)
            const trends = findChild(view, "trends")
            const table = findChild(view, "tableCard")
            if (data.sideBySide) {
                tryCompare(table, "y", trends.y)
                verify(table.x >= trends.x + trends.width)
            } else {
                tryCompare(table, "x", trends.x)
                verify(table.y >= trends.y + trends.height)
            }
        }

        // Also when the window's content starts at no size and then takes the window's: the
        // table's header shows its four columns over the empty table.
        function test_emptyState_data() {
            return [{ tag: "built at its size", startWidth: 1000 }, { tag: "grown from nothing", startWidth: 0 }]
        }
        function test_emptyState(data) {
            const view = makeView(0, data.startWidth)
            if (data.startWidth === 0) {
                view.height = 0
                wait(50)
                view.width = 1000
                view.height = 675
            }
            loaded(view)
            verify(findChild(view, "emptyCard").visible)
            verify(!findChild(view, "recentCard").visible)
            const header = findChild(view, "tableHeader")
            verify(header.visible)
            compare(findChild(view, "blockedTable").count, 0)
            verify(header.height > 0)
            const table = findChild(view, "blockedTable")
            const cells = []
            const collect = item => {
                for (let i = 0; i < item.children.length; ++i) {
                    const child = item.children[i]
                    if (child.objectName === "headerCell")
                        cells.push(child)
                    collect(child)
                }
            }
            collect(header)
            compare(cells.map(cell => cell.modelData), ["Date", "Country", "IP Address", ""])
            for (let column = 0; column < 4; ++column) {
                verify(cells[column].visible && cells[column].width > 0)
                compare(cells[column].width, table.parent.columnWidth(column))
            }
        }

        // Every hour mark has its label, whole and clear of its neighbours; the midnight one adds
        // the month and day, and the midnight line lies at its mark, whole inside the plot, however
        // near an end of the axis.
        function test_hourLabelsAcrossMidnight_data() {
            return [
                { tag: "02:37: midnight inside", clock: "2026-12-15T02:37:00" },
                { tag: "23:30: midnight the last mark", clock: "2026-12-14T23:30:00" },
                { tag: "00:30: midnight next to the last", clock: "2026-12-15T00:30:00" },
                { tag: "05:30: midnight the first mark", clock: "2026-12-15T05:30:00" }
            ]
        }
        function test_hourLabelsAcrossMidnight(data) {
            const model = fixture.makeViewModel(5, false, data.clock)
            const view = createTemporaryObject(viewComponent, window, { model: model, width: 1000, height: 675 })
            loaded(view)
            const chart = findChild(view, "timeChart")
            const labels = []
            for (let i = 0; i < chart.children.length; ++i) {
                const child = chart.children[i]
                if (child.objectName === "hourLabel" && child.visible)
                    labels.push(child)
            }
            compare(labels.length, model.hourMarks.length)
            compare(labels.length, 7)
            labels.sort((a, b) => a.x - b.x)
            for (let i = 0; i < labels.length; ++i) {
                compare(findChild(labels[i], "hourText").text, model.hourMarks[i].hour)
                verify(labels[i].x >= 0 && labels[i].x + labels[i].width <= chart.width, "inside the chart")
                if (i > 0)
                    verify(labels[i - 1].x + labels[i - 1].width < labels[i].x, "clear of its neighbour")
                const date = findChild(labels[i], "dateText")
                compare(date.visible, model.hourMarks[i].midnight)
            }
            const midnight = labels.find(label => findChild(label, "dateText").visible)
            compare(findChild(midnight, "dateText").text, "Dec 15")

            const line = findChild(chart, "midnightLine")
            verify(line.visible)
            const at = chart.xOf(model.hourMarks.find(mark => mark.midnight).position)
            verify(Math.abs(line.x + line.width / 2 - at) <= line.width / 2, "at its mark: " + line.x + ", " + at)
            verify(line.x >= chart.plotArea.x && line.x + line.width <= chart.plotArea.x + chart.plotArea.width,
                   "inside the plot: " + line.x + " in " + chart.plotArea)
        }

        function test_cardsShowTheGroupings() {
            const view = makeView(9, 1000)
            loaded(view)
            verify(!findChild(view, "emptyCard").visible)
            verify(findChild(view, "recentCard").visible)
            verify(findChild(view, "countryCard").visible)
            // Three countries, three blocks each: ordered by name.
            compare(findChild(view, "countryChart").codes, isolated(["DE", "NL", "US"]))
        }

        function test_flagsFollowTheirBarsAsBlocksArrive() {
            const view = makeView(3, 1000) // NL, DE and US once each
            loaded(view)
            const chart = findChild(view, "countryChart")
            fixture.block("FR", "192.0.2.1")
            fixture.block("FR", "192.0.2.2")
            tryCompare(chart, "codes", isolated(["DE", "NL", "US", "FR"]))
            for (let i = 0; i < 4; ++i) {
                const flag = findChild(chart, "flag" + i)
                verify(flag)
                tryVerify(() => {
                    const top = chart.mapToPosition(Qt.point(i, chart.groups[i].count), chart.series(0))
                    return Math.abs(flag.x + flag.width / 2 - top.x) < 1 && Math.abs(flag.y + flag.height + 2 - top.y) < 1
                }, 2000, "flag " + i + " over its bar")
            }
        }

        // Both count axes step by 1, 2 or 5 times a power of ten, and end on a step, however the
        // counts grow (a step of a quarter of the top read 0/26/52/78/104, then 0/27/54/81).
        function test_countAxesKeepRoundSteps() {
            const view = makeView(90, 1000)
            loaded(view)
            const round = [1, 2, 5, 10, 20, 50, 100]
            for (let block = 0; block < 4; ++block) {
                for (const name of ["countryChart", "timeChart"]) {
                    const chart = findChild(view, name)
                    const axis = chart.axisY(chart.series(0))
                    verify(round.indexOf(axis.tickInterval) >= 0, name + " steps by " + axis.tickInterval)
                    compare(axis.max % axis.tickInterval, 0, name + " ends at " + axis.max)
                }
                fixture.block("NL", "192.0.2." + block)
                wait(0)
            }
        }

        // At the window's smallest size with seventeen countries: every code whole and clear of the
        // others, plots high enough for their axes' numbers, and the body scrolls to the table.
        function test_smallestSizeKeepsLabelsReadable() {
            const model = fixture.makeSeventeenCountries("2026-06-10T14:30:00")
            const view = createTemporaryObject(viewComponent, window, { model: model, width: 450, height: 600 })
            loaded(view)
            const countries = findChild(view, "countryChart")
            compare(countries.groups.length, 17)
            const boxes = []
            for (let i = 0; i < 17; ++i) {
                const code = findChild(countries, "code" + i)
                verify(code, "code " + i)
                verify(!code.truncated && code.lineCount === 1, "code " + i + " whole: " + code.text)
                const box = code.mapToItem(countries, 0, 0, code.contentWidth, code.contentHeight)
                for (const other of boxes)
                    verify(box.x >= other.x + other.width || other.x >= box.x + box.width
                           || box.y >= other.y + other.height || other.y >= box.y + box.height,
                           "code " + i + " clear of the others")
                boxes.push(box)
            }
            const metrics = Qt.createQmlObject("import QtQuick; FontMetrics {}", countries)
            for (const name of ["countryChart", "timeChart"]) {
                const chart = findChild(view, name)
                verify(chart.plotArea.height >= 90, name + " plot " + chart.plotArea.height + " high")
                const axis = chart.axisY(chart.series(0))
                const spacing = chart.plotArea.height * axis.tickInterval / axis.max
                verify(spacing >= 1.5 * metrics.height, name + ": " + spacing + " px between the axis's numbers")
            }
            metrics.destroy()
            const scroller = findChild(view, "dashboardScroller")
            verify(scroller.interactive)
            const table = findChild(view, "tableCard")
            scroller.contentY = scroller.contentHeight - scroller.height
            verify(table.mapToItem(scroller, 0, 0).y + table.height <= scroller.height + 1, "the table scrolled into view")
        }

        // The cells of the table's rows made so far, by column.
        function tableCells(view) {
            const table = findChild(view, "blockedTable")
            const cells = [[], [], []]
            for (let row = 0; row < table.count; ++row) {
                const item = table.itemAtIndex(row)
                for (let column = 0; item && column < 3; ++column)
                    cells[column].push(findChild(findChild(item, "cell" + column), "cellText"))
            }
            return cells
        }

        // At the window's smallest size the columns take their texts' widths: every date (of today,
        // written short), country and address reads whole (the country names too, where fixed
        // shares cut "United King…").
        function test_smallestSizeTableShowsWholeTexts() {
            const model = fixture.makeSeventeenCountries(Qt.formatDate(new Date(), "yyyy-MM-dd") + "T15:37:00")
            const view = createTemporaryObject(viewComponent, window, { model: model, width: 450, height: 600 })
            loaded(view)
            const tableView = findChild(view, "blockedTable").parent
            for (let column = 0; column < 3; ++column)
                verify(tableView.columnWidth(column) >= tableView.naturalWidths[column],
                       "column " + column + " " + tableView.columnWidth(column) + " wide, asks " + tableView.naturalWidths[column])
            const cells = tableCells(view)
            verify(cells[1].length > 5)
            for (const column of cells)
                for (const cell of column)
                    verify(!cell.truncated, cell.text + " whole")
            // The longest name of the sample, scrolled to.
            const table = findChild(view, "blockedTable")
            let row = 0
            while (row < table.count && !table.model.data(table.model.index(row, 1)).includes("United Kingdom"))
                ++row
            verify(row < table.count)
            table.positionViewAtIndex(row, ListView.Beginning)
            tryVerify(() => table.itemAtIndex(row) !== null)
            const kingdom = findChild(findChild(table.itemAtIndex(row), "cell1"), "cellText")
            verify(kingdom.text.includes("United Kingdom") && !kingdom.truncated, kingdom.text + " whole")
            const widths = [0, 1, 2, 3].map(column => tableView.columnWidth(column))
            fuzzyCompare(widths.reduce((sum, width) => sum + width, 0), table.width, 0.5)
        }

        // Too narrow for the three: a column narrower than an even share keeps its width; the
        // country takes the rest and elides, its whole name in its accessible name.
        function test_narrowTableElidesPastTheFairShare() {
            const model = fixture.makeViewModel(0, false, "2026-06-10T14:30:00")
            fixture.block("CF", "192.0.2.1") // the Central African Republic
            const table = createTemporaryObject(tableComponent, window, { model: model, width: 330, height: 200 })
            model.refresh()
            tryVerify(() => table.table.count === 1)
            const natural = table.naturalWidths
            const free = 330 - table.buttonColumnWidth
            verify(natural[0] + natural[1] + natural[2] > free, "too narrow for the three")
            const share = free / 3
            for (const column of [0, 2]) {
                if (natural[column] <= share)
                    compare(table.columnWidth(column), natural[column])
                else
                    verify(table.columnWidth(column) >= share - 0.5)
            }
            tryVerify(() => table.table.itemAtIndex(0) !== null)
            const country = findChild(findChild(table.table.itemAtIndex(0), "cell1"), "cellText")
            verify(country.truncated, "the long name elides")
            verify(table.columnWidth(1) >= share - 0.5, "the country keeps at least an even share")
            verify(country.text.includes("Central African Republic"))
            compare(country.Accessible.name, country.text)
            const details = findChild(table.table.itemAtIndex(0), "infoButton")
            compare(details.Accessible.name, "Details of 192.0.2.1")
        }

        function openRow(view, row) {
            const table = findChild(view, "blockedTable")
            tryVerify(() => table.itemAtIndex(row) !== null)
            const button = findChild(table.itemAtIndex(row), "infoButton")
            mouseClick(button)
            return findChild(view, "detailsPopover")
        }

        function test_popoverShowsTheRowsRecordAndCopiesIt() {
            const view = makeView(4, 1000)
            loaded(view)
            const popover = openRow(view, 2)
            tryVerify(() => popover.opened)
            compare(popover.width, 325)
            compare(fixture.lastLookup(), "198.51.100.2")
            const details = popover.contentItem.details
            tryVerify(() => !details.isLoading)
            compare(details.ipAddress, "198.51.100.2")
            compare(details.subtitle, "IPv4 Address")
            verify(findChild(popover.contentItem, "detailsMap").visible)
            fixture.clearClipboard()
            mouseClick(findChild(popover.contentItem, "copyButton"))
            mouseClick(findChild(popover.contentItem, "copyButton"))
            compare(fixture.clipboardText(),
                    "Blocked 198.51.100.2 from Amsterdam, North Holland, United States Owned by <b>Example</b> Net")
            keyClick(Qt.Key_Escape)
            tryVerify(() => !popover.visible)
        }

        // Opened from the top row the popover hangs below the row; from the lowest visible row it
        // stands above it. Either way the whole of it, map and Owner/ASN rows, stays in the window.
        function test_popoverStaysInTheWindow_data() {
            return [ { tag: "top row", lowest: false }, { tag: "lowest row", lowest: true } ]
        }
        function test_popoverStaysInTheWindow(data) {
            const view = makeView(40, 1000)
            loaded(view)
            const table = findChild(view, "blockedTable")
            let row = 0
            if (data.lowest) {
                while (table.itemAtIndex(row + 1) !== null
                       && table.itemAtIndex(row + 1).mapToItem(table, 0, 0).y + 26 <= table.height)
                    ++row
                verify(row > 5)
            }
            const popover = openRow(view, row)
            tryVerify(() => popover.opened)
            tryVerify(() => !popover.contentItem.details.isLoading)
            waitForRendering(view)
            const button = findChild(table.itemAtIndex(row), "infoButton")
            const buttonTop = button.mapToItem(window, 0, 0).y
            const top = popover.contentItem.mapToItem(window, 0, 0).y
            const bottom = top + popover.height
            verify(popover.height > 300, "the map and rows are laid out")
            verify(top >= 0 && bottom <= window.height, "popover " + top + ".." + bottom + " in 0.." + window.height)
            if (data.lowest)
                verify(bottom <= buttonTop, "above the row")
            else
                verify(top >= buttonTop + button.height, "below the row")
            keyClick(Qt.Key_Escape)
        }

        // Every click on the popover stays in it: the table's rows and the map behind it take no
        // part (a press outside it only closes it).
        function test_popoverTakesItsClicks() {
            const view = makeView(40, 1000)
            loaded(view)
            const popover = openRow(view, 3)
            tryVerify(() => popover.opened)
            tryVerify(() => !popover.contentItem.details.isLoading)
            waitForRendering(view)
            const result = PopupClicks.clickOver(popover, 6, () => openRow(view, 3))
            verify(result.points > 0, "the popover lies over nothing that takes the pointer")
            compare(result.leaks, [], "clicks on the popover reached behind it")
            keyClick(Qt.Key_Escape)
        }

        // From the keyboard: the table is one Tab stop; each Down tells the row it reaches once, in
        // its words; Return opens the row's details with the focus on their first control, told in
        // the popover's title, once the address is looked up (its controls show then); Escape
        // gives the focus back to the row, told again. No stop told on the way is nameless.
        function test_tableByKeyboardTellsEachRowOnce() {
            const view = makeView(6, 1000)
            loaded(view)
            const table = findChild(view, "blockedTable")
            const row = /^Row '.*198\.51\.100\.\d+.*'$/
            tryVerify(() => table.itemAtIndex(2) !== null)
            table.forceActiveFocus(Qt.TabFocusReason)
            tryCompare(table, "currentIndex", 0)
            FocusLog.start()
            try {
                for (let key = 1; key <= 2; ++key) {
                    const before = FocusLog.stops.length
                    keyClick(Qt.Key_Down)
                    tryCompare(table, "currentIndex", key)
                    wait(50) // anything more told of the key
                    const told = FocusLog.stops.slice(before)
                    compare(told.length, 1, "Down to row " + key + " told " + JSON.stringify(told))
                    verify(row.test(told[0]), told[0])
                }
                const popover = findChild(view, "detailsPopover")
                const opening = FocusLog.stops.length
                fixture.holdLookups()
                keyClick(Qt.Key_Return)
                tryVerify(() => popover.opened)
                verify(popover.contentItem.details.isLoading)
                fixture.releaseLookups()
                tryVerify(() => !popover.contentItem.details.isLoading)
                tryVerify(() => FocusLog.stops.length > opening
                          && /^\w+ 'Copy Details' in 'Details of 198\.51\.100\.\d+'$/.test(FocusLog.stops[FocusLog.stops.length - 1]),
                          2000, "the opening told " + JSON.stringify(FocusLog.stops.slice(opening)))
                verify(findChild(popover.contentItem, "copyButton").activeFocus)
                const closing = FocusLog.stops.length
                keyClick(Qt.Key_Escape)
                tryVerify(() => !popover.visible)
                tryVerify(() => table.activeFocus)
                tryVerify(() => FocusLog.stops.length > closing, 2000, "Escape told nothing")
                wait(50)
                const out = FocusLog.stops.slice(closing)
                verify(row.test(out[out.length - 1]), "Escape told " + JSON.stringify(out))
                for (const stop of FocusLog.stops)
                    verify(!stop.includes("''"), "a nameless stop: " + JSON.stringify(FocusLog.stops))
            } finally {
                FocusLog.stop()
            }
        }

        function test_noLookupWithGeolocationOff() {
            fixture.setGeocode(false)
            const view = makeView(2, 1000)
            loaded(view)
            const before = fixture.lookupCount()
            const popover = openRow(view, 1)
            tryVerify(() => popover.opened)
            const details = popover.contentItem.details
            compare(fixture.lookupCount(), before)
            verify(!details.isLoading)
            compare(details.subtitle, "IP Address")
            verify(!findChild(popover.contentItem, "detailsMap").visible)
            compare(details.detailsText,
                    "Blocked 198.51.100.1 from Unknown City, Unknown Region, Germany Owned by Unknown Owner")
            keyClick(Qt.Key_Escape)
        }

        // Only while shown (in the active window), and three pulses at a time: a dashboard left
        // open draws nothing. Paused, the dot rests whole.
        function test_pulseOnlyWhileShownAndActive() {
            const view = makeView(1, 1000)
            loaded(view)
            const badge = findChild(view, "protectionBadge")
            tryVerify(() => badge.pulsing)
            view.visible = false
            verify(!badge.pulsing)
            // Three pulses, then rest until the window is shown or activated again.
            view.visible = true
            tryVerify(() => badge.pulsing)
            compare(badge.stepsLeft, 3 * badge.steps)
            badge.stepsLeft = 1
            tryVerify(() => !badge.pulsing)
            compare(badge.depth, 0)
        }
    }
}
