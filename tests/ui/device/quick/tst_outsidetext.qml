import QtQuick
import QtTest
import Yorv
import Orbel.DeviceTest
import "../../support/HostileTexts.js" as Hostile

// Hostile computer names and systems in the Computers page's header and table cells, and any
// hostile value in the kit's data cell: one plain line each, isolated, elided to its box.
Item {
    id: root

    width: 800
    height: 525

    Component {
        id: computersComponent

        ComputersView {
            anchors.fill: parent
        }
    }
    Component {
        id: cellComponent

        YorvDataCell {
            // Room above for its tooltip, which opens there.
            y: 300
            width: 300
            title: "Serial Number"
        }
    }

    TestCase {
        name: "DeviceOutsideText"
        when: windowShown

        function test_computers_data() {
            return Hostile.cases;
        }
        function test_computers(data) {
            const model = DeviceDoubles.computersModelNamed(data.text);
            const view = createTemporaryObject(computersComponent, root, { model: model });
            tryVerify(() => !model.isFirstLoad);
            const table = findChild(view, "computersTable");
            tryVerify(() => table.itemAtCell(1, 0) !== null);
            waitForRendering(view);
            compare(view.width, root.width);
            for (const name of ["currentName", "currentOperatingSystem"]) {
                const found = Hostile.problems(findChild(view, name), data.text);
                verify(found.length === 0, name + ": " + found.join(", "));
            }
            for (const column of [0, 1]) {
                const cell = table.itemAtCell(column, 0);
                const found = Hostile.problems(cell.children[0], data.text);
                verify(found.length === 0, "column " + column + ": " + found.join(", "));
                verify(cell.width <= table.width / 4 + 1);
            }
        }

        // A data cell shows the text on one line (the empty text is a value too: the placeholder
        // is only for none), names it in its tooltip, and copies it as it came, without the isolates.
        function test_dataCell_data() {
            return Hostile.cases;
        }
        function test_dataCell(data) {
            const cell = createTemporaryObject(cellComponent, root, { value: data.text });
            waitForRendering(cell);
            const value = findChild(cell, "value");
            const found = Hostile.problems(value, data.text);
            verify(found.length === 0, found.join(", "));
            compare(cell.width, 300);
            verify(findChild(cell, "valueArea").width <= 150 + 1);
            if (data.text.length > 0) {
                // The copy tooltip names the value isolated, in plain text, wrapped within its width.
                const toolTip = findChild(cell, "toolTip");
                mouseMove(findChild(cell, "valueArea"));
                tryVerify(() => toolTip.opened);
                const tip = toolTip.contentItem;
                compare(tip.textFormat, Text.PlainText);
                verify(tip.text.indexOf("\u2068") >= 0 && tip.text.indexOf("\u2069") >= 0, "isolated");
                verify(!/[\n\r\u2028\u2029\u0085]/.test(tip.text), "a line break in the tooltip");
                verify(toolTip.width <= 360, "tooltip " + toolTip.width + " wide");
                verify(tip.contentWidth <= tip.width + 1 && tip.lineCount <= 8);
                mouseClick(findChild(cell, "valueArea"));
                compare(Clipboard.text(), data.text);
            }
        }
    }
}
