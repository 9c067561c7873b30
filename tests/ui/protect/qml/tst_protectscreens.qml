import QtQuick
import QtTest
import Yorv

// Screenshots of the dashboard's states for review, taken when ORBEL_SCREENSHOT_DIR names a
// folder (under Xvfb for faithful rendering); otherwise the cases only build each state.
Item {
    id: window
    width: 1000
    height: 675

    Component {
        id: viewComponent
        ProtectView {}
    }

    TestCase {
        name: "ProtectScreens"
        when: windowShown

        function shoot(item, name) {
            const folder = fixture.screenshotDir()
            if (folder === "")
                return
            waitForRendering(item)
            wait(700) // chart animations
            grabImage(item).save(folder + "/protect-" + name + ".png")
        }

        function show(model, width, height) {
            window.width = width
            window.height = height
            const view = createTemporaryObject(viewComponent, window, { model: model, width: width, height: height })
            verify(view)
            return view
        }

        function test_loading() {
            const view = show(fixture.makeViewModel(3, true), 1000, 675)
            shoot(view, "loading")
            fixture.releaseFetches()
        }

        function test_empty() {
            const view = show(fixture.makeViewModel(0), 1000, 675)
            tryVerify(() => !view.model.isFirstLoad)
            shoot(view, "empty")
        }

        function test_full_data() {
            return [
                { tag: "wide", width: 1000, height: 675 },
                { tag: "narrow", width: 450, height: 675 }
            ]
        }
        function test_full(data) {
            const view = show(fixture.makeBusyViewModel("2026-12-14T15:37:00"), data.width, data.height)
            tryVerify(() => !view.model.isFirstLoad)
            shoot(view, data.tag)
        }

        function test_acrossMidnight() {
            const view = show(fixture.makeBusyViewModel("2026-12-14T02:37:00"), 1000, 675)
            tryVerify(() => !view.model.isFirstLoad)
            shoot(view, "midnight")
        }

        function test_details_data() {
            return [
                { tag: "details-record", record: true },
                { tag: "details-norecord", record: false }
            ]
        }
        function test_details(data) {
            fixture.setGeocode(true)
            fixture.setWhois(data.record)
            const view = show(fixture.makeBusyViewModel("2026-12-14T15:37:00"), 1000, 675)
            tryVerify(() => !view.model.isFirstLoad)
            const table = findChild(view, "blockedTable")
            tryVerify(() => table.itemAtCell(3, 1) !== null)
            mouseClick(findChild(table.itemAtCell(3, 1), "infoButton"))
            const popover = findChild(view, "detailsPopover")
            tryVerify(() => popover.opened && !popover.contentItem.details.isLoading)
            shoot(view, data.tag)
            keyClick(Qt.Key_Escape)
        }
    }
}
