import QtQuick
import QtTest
import Yorv
import Orbel.DeviceTest

// The Manage pane's sections per device state and its sheets' sizes; the Computers page's delete
// that needs a selection, then a confirmation.
Item {
    id: root

    width: 800
    height: 525

    Component {
        id: manageComponent

        ManageView {
            anchors.fill: parent
        }
    }

    Component {
        id: computersComponent

        ComputersView {
            anchors.fill: parent
        }
    }

    TestCase {
        name: "ManageView"
        when: windowShown

        function shown(view, name) {
            const item = findChild(view, name);
            return item !== null && item.visible;
        }

        // DeviceState cases: error 0, connectedAuthenticated 1, connectedNotAuthenticated 2,
        // detected 3, initializing 4, initialized 5, disconnected 6, rebootRequired 7, rebooting 8.
        function test_sections_data() {
            return [
                { tag: "signed in", state: 1, rows: ["uploadLogsRow", "appLogsRow", "rebootRow", "eraseRow", "factoryResetRow"] },
                { tag: "not signed in", state: 2, rows: ["uploadLogsRow", "appLogsRow", "factoryResetRow"] },
                { tag: "rebooting", state: 8, rows: ["uploadLogsRow", "appLogsRow", "factoryResetRow"] },
                { tag: "error", state: 0, rows: ["uploadLogsRow", "appLogsRow", "factoryResetRow"] },
                { tag: "disconnected", state: 6, rows: ["appLogsRow"] },
                { tag: "reboot required", state: 7, rows: ["appLogsRow"] },
                { tag: "detected", state: 3, rows: ["appLogsRow"] }
            ];
        }
        function test_sections(data) {
            const view = createTemporaryObject(manageComponent, root, { model: DeviceDoubles.manageModel(data.state) });
            const all = ["uploadLogsRow", "appLogsRow", "rebootRow", "eraseRow", "factoryResetRow"];
            for (const row of all)
                compare(shown(view, row), data.rows.indexOf(row) >= 0, row);
            compare(shown(view, "actionsSection"), data.rows.indexOf("factoryResetRow") >= 0);
        }

        function test_sheets_data() {
            return [
                { tag: "upload", sheet: "logsSheet", button: "uploadLogsRow", height: 400, inset: true },
                { tag: "app logs", sheet: "appLogsSheet", button: "appLogsRow", height: 400, inset: true },
                { tag: "reboot", sheet: "rebootSheet", button: "rebootRow", height: 400, inset: true },
                { tag: "erase", sheet: "eraseSheet", button: "eraseRow", height: 400, inset: true },
                { tag: "factory reset", sheet: "resetSheet", button: "factoryResetRow", height: 410, inset: false }
            ];
        }
        function test_sheets(data) {
            const view = createTemporaryObject(manageComponent, root, { model: DeviceDoubles.manageModel(1) });
            const sheet = findChild(view, data.sheet);
            verify(!sheet.visible);
            waitForRendering(view); // the rows are laid out before the user can click
            mouseClick(findChild(findChild(view, data.button), "actionButton"));
            tryVerify(() => sheet.opened);
            compare(sheet.width, 375);
            compare(sheet.height, data.height);
            compare(findChild(sheet.contentItem, "overlay").addTopInset, data.inset);
            verify(sheet.page !== null);
            sheet.close();
            tryVerify(() => !sheet.visible);
        }

        // Every device action's sheet, opened by its button as the user opens it, closes by Escape
        // straight away and by its Cancel clicked anywhere on the word as drawn (the page beneath
        // spans the link's corner); neither sends anything. The factory reset's code field takes the
        // typing at every opening.
        function test_cancelAndEscapeCloseTheSheet_data() {
            return [
                { tag: "reboot", sheet: "rebootSheet", button: "rebootRow" },
                { tag: "erase", sheet: "eraseSheet", button: "eraseRow" },
                { tag: "factory reset", sheet: "resetSheet", button: "factoryResetRow" }
            ];
        }
        function test_cancelAndEscapeCloseTheSheet(data) {
            const view = createTemporaryObject(manageComponent, root, { model: DeviceDoubles.manageModel(1) });
            const sheet = findChild(view, data.sheet);
            waitForRendering(view);
            const open = () => {
                mouseClick(findChild(findChild(view, data.button), "actionButton"));
                tryVerify(() => sheet.opened);
                waitForRendering(view);
                if (data.sheet === "resetSheet")
                    tryVerify(() => findChild(sheet.page, "codeField").activeFocus, 1000, "the code field's focus");
            };
            open();
            if (data.sheet === "resetSheet") {
                keyClick(Qt.Key_A);
                compare(findChild(sheet.page, "codeField").text, "a");
            }
            keyClick(Qt.Key_Escape);
            tryVerify(() => !sheet.visible, 1000, "Escape");
            for (const y of [0.2, 0.5, 0.8]) {
                open();
                const word = findChild(sheet.contentItem, "cancelLink").contentItem;
                mouseClick(word, word.width / 2, word.height * y);
                tryVerify(() => !sheet.visible, 1000, "Cancel at " + y + " of its height");
            }
            compare(DeviceDoubles.actions, []);
        }

        // A finished upload says so: its title, the link that closes the sheet reads "Done", and
        // another upload is offered as a standard button.
        function test_finishedUploadSaysDone() {
            const view = createTemporaryObject(manageComponent, root, { model: DeviceDoubles.manageModel(1) });
            const sheet = findChild(view, "logsSheet");
            sheet.open();
            tryVerify(() => sheet.opened);
            const link = findChild(sheet.contentItem, "cancelLink");
            const button = findChild(sheet.page, "collectButton");
            compare(link.contentItem.text, "Cancel");
            compare(button.title, "Upload Logs");
            compare(button.style, YorvButtonStyle.Prominent);
            mouseClick(button);
            tryCompare(findChild(sheet.page, "title"), "text", "Request Sent");
            compare(link.contentItem.text, "Done");
            compare(button.title, "Upload Again");
            compare(button.style, YorvButtonStyle.Standard);
            mouseClick(link);
            tryVerify(() => !sheet.visible);
        }

        function test_resetCodeEnablesTheButton() {
            const view = createTemporaryObject(manageComponent, root, { model: DeviceDoubles.manageModel(2) });
            const sheet = findChild(view, "resetSheet");
            sheet.open();
            tryVerify(() => sheet.opened);
            const page = sheet.page;
            const button = findChild(page, "actionButton");
            const field = findChild(page, "codeField");
            verify(button.disabled);
            compare(field.placeholderText.length, "Example: ".length + 24);
            field.text = "abcdefghijklmnopqrstuvw";
            verify(button.disabled);
            field.text = "abcdefghijklmnopqrstuvwx";
            verify(!button.disabled);
            sheet.close();
        }
    }

    TestCase {
        name: "ComputersView"
        when: windowShown

        function test_deleteNeedsSelectionAndConfirmation() {
            const model = DeviceDoubles.computersModel(2);
            const view = createTemporaryObject(computersComponent, root, { model: model });
            tryCompare(model, "computerCount", 2);
            const deleteButton = findChild(view, "deleteButton");
            verify(!deleteButton.visible);

            const table = findChild(view, "computersTable");
            tryVerify(() => table.itemAtCell(0, 1) !== null);
            mouseClick(table.itemAtCell(0, 1));
            compare(model.selectedComputer, "user-2");
            verify(deleteButton.visible);

            const confirmation = findChild(view, "deleteConfirmation");
            mouseClick(deleteButton);
            tryVerify(() => confirmation.opened);
            // Cancel is the default: Escape cancels, nothing is deleted.
            keyClick(Qt.Key_Escape);
            tryVerify(() => !confirmation.visible);
            compare(DeviceDoubles.deleteCalls, 0);
            verify(!model.showDeleteConfirmation);

            mouseClick(deleteButton);
            tryVerify(() => confirmation.opened);
            mouseClick(findChild(confirmation.footer, "confirmDeleteButton"));
            tryCompare(DeviceDoubles, "deleteCalls", 1);
            compare(DeviceDoubles.lastDeleted, "user-2");
            tryVerify(() => !deleteButton.visible);
        }

        // Until the first load ends, this computer's name, system, date and the "Created" label are
        // placeholder bars that are drawn: visible, not transparent, not empty; the symbol is not
        // drawn; the spinner is drawn at its size.
        function test_firstLoadDrawsPlaceholders() {
            const model = DeviceDoubles.loadingComputersModel();
            const view = createTemporaryObject(computersComponent, root, { model: model });
            waitForRendering(view);
            verify(model.isFirstLoad);
            verify(!findChild(view, "computerSymbol").visible);
            for (const name of ["currentName", "currentOperatingSystem", "currentDateCreated", "dateCreatedLabel"]) {
                const bar = findChild(findChild(view, name), "placeholder");
                let drawn = bar.visible && bar.width > 0 && bar.height > 0;
                for (let item = bar; item !== view; item = item.parent)
                    drawn = drawn && item.opacity > 0;
                verify(drawn, name);
            }
            // The spinner draws across the large control size, not padded inside it.
            const spinner = findChild(view, "largeProgress");
            verify(spinner.visible);
            compare(spinner.width, 32);
            compare(spinner.contentItem.width, spinner.width);
            compare(spinner.contentItem.height, spinner.height);
            DeviceDoubles.release();
            tryVerify(() => !model.isFirstLoad);
            verify(!findChild(findChild(view, "currentName"), "placeholder").visible);
            compare(findChild(view, "currentName").color, YorvStyle.primaryText);
            verify(findChild(view, "computerSymbol").visible);
        }

        function test_emptyList() {
            const model = DeviceDoubles.computersModel(0);
            const view = createTemporaryObject(computersComponent, root, { model: model });
            tryVerify(() => !model.isFirstLoad);
            verify(findChild(view, "emptyText").visible);
            verify(!findChild(view, "computersTableView").visible);
        }
    }
}
