import QtQuick
import QtTest
import Yorv
import Orbel.DeviceTest
import Orbel.Test
import "../../support/SheetChecks.js" as Checks

// The Manage tab's sheets and the Computers tab's confirmation, at the settings window's size:
// opened from the keyboard, each takes the focus to its first control (an alert to its Cancel), told
// to a screen reader in the sheet's title, and gives it straight back on closing, with no nameless
// stop either way; and each takes every click on it for itself: nothing of the tab behind it (the
// action buttons, the table's rows with their tap handlers) takes part in a click where it lies.
Item {
    id: root

    width: 800
    height: 600

    Component {
        id: manageComponent

        ManageView {
            y: 52 // under the tab bar
            width: root.width
            height: root.height - y
        }
    }

    Component {
        id: computersComponent

        ComputersView {
            y: 52
            width: root.width
            height: root.height - y
        }
    }

    TestCase {
        id: testCase

        name: "SheetFocus"
        when: windowShown

        function test_manageSheets_data() {
            return [
                { tag: "upload", sheet: "logsSheet", row: "uploadLogsRow", control: "Cancel" },
                { tag: "app logs", sheet: "appLogsSheet", row: "appLogsRow", control: "Cancel" },
                { tag: "reboot", sheet: "rebootSheet", row: "rebootRow", control: "Cancel" },
                { tag: "erase", sheet: "eraseSheet", row: "eraseRow", control: "Cancel" },
                { tag: "factory reset", sheet: "resetSheet", row: "factoryResetRow", control: "Reset Code" }
            ];
        }
        function test_manageSheets(data) {
            const view = createTemporaryObject(manageComponent, root, { model: DeviceDoubles.manageModel(1) });
            waitForRendering(view);
            const sheet = findChild(view, data.sheet);
            const opener = findChild(findChild(view, data.row), "actionButton");
            Checks.focusInAndBack(testCase, FocusLog, opener, sheet, data.control, () => sheet.page.title);
        }

        function test_deleteConfirmation() {
            const model = DeviceDoubles.computersModel(2);
            const view = createTemporaryObject(computersComponent, root, { model: model });
            const table = findChild(view, "computersTable");
            tryVerify(() => table.itemAtCell(0, 1) !== null);
            waitForRendering(view);
            mouseClick(table.itemAtCell(0, 1));
            const deleteButton = findChild(view, "deleteButton");
            tryVerify(() => deleteButton.visible);
            const confirmation = findChild(view, "deleteConfirmation");
            Checks.focusInAndBack(testCase, FocusLog, deleteButton, confirmation, "Cancel", confirmation.title);
        }
    }

    TestCase {
        id: clickCase

        name: "SheetClicks"
        when: windowShown

        // (Not the app log's sheet: its one button opens the desktop's file dialog.)
        function test_manageSheets_data() {
            return [
                { tag: "upload", sheet: "logsSheet" },
                { tag: "reboot", sheet: "rebootSheet" },
                { tag: "erase", sheet: "eraseSheet" },
                { tag: "factory reset", sheet: "resetSheet" }
            ];
        }
        function test_manageSheets(data) {
            const view = createTemporaryObject(manageComponent, root, { model: DeviceDoubles.manageModel(1) });
            waitForRendering(view);
            const sheet = findChild(view, data.sheet);
            sheet.open();
            Checks.clicksStayIn(clickCase, PopupClicks, sheet);
        }

        function test_deleteConfirmation() {
            const model = DeviceDoubles.computersModel(8);
            const view = createTemporaryObject(computersComponent, root, { model: model });
            const table = findChild(view, "computersTable");
            tryVerify(() => table.itemAtCell(0, 1) !== null);
            waitForRendering(view);
            mouseClick(table.itemAtCell(0, 1));
            const deleteButton = findChild(view, "deleteButton");
            tryVerify(() => deleteButton.visible);
            const confirmation = findChild(view, "deleteConfirmation");
            mouseClick(deleteButton);
            Checks.clicksStayIn(clickCase, PopupClicks, confirmation, () => {
                if (!deleteButton.visible)
                    mouseClick(table.itemAtCell(0, 1));
                mouseClick(deleteButton);
            });
        }
    }
}
