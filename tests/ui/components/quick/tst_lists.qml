import QtQuick
import QtTest
import Yorv

Item {
    id: root

    width: 400
    height: 600

    Component {
        id: listComponent

        YorvDataList {
            id: list

            property int rows: 0

            width: 300

            Repeater {
                model: list.rows

                Item {
                    implicitWidth: 100
                    implicitHeight: 20
                }
            }
        }
    }

    Component {
        id: settingsComponent

        Item {
            property alias toggle: toggle
            property alias item: item
            property bool model: false

            width: 300
            height: 200

            YorvSettingsToggle {
                id: toggle

                width: 300
                title: "Manage Wi-Fi"
                isOn: parent.model
                onToggled: (on) => { parent.model = on; }
            }

            YorvSettingsItem {
                id: item

                y: 100
                width: 300
                title: "Title"
            }
        }
    }

    TestCase {
        name: "Divided"
        when: windowShown

        function test_dividers_data() {
            return [
                { tag: "no rows", rows: 0, dividers: 0 },
                { tag: "one row", rows: 1, dividers: 0 },
                { tag: "three rows", rows: 3, dividers: 2 },
            ];
        }

        function test_dividers(data) {
            const list = createTemporaryObject(listComponent, root, { rows: data.rows });
            tryCompare(list, "dividerCount", data.dividers);
            wait(0);
            compare(list.dividerCount, data.dividers);
        }

        function test_rowHeights_data() {
            return [
                { tag: "row padding", addRowPadding: true, minRowHeight: 28, rowHeight: 40 },
                { tag: "default minimum", addRowPadding: false, minRowHeight: 28, rowHeight: 28 },
                { tag: "changed minimum", addRowPadding: false, minRowHeight: 50, rowHeight: 50 },
                { tag: "padding ignores the minimum", addRowPadding: true, minRowHeight: 50, rowHeight: 40 },
            ];
        }

        function test_rowHeights(data) {
            const list = createTemporaryObject(listComponent, root, {
                rows: 3, addRowPadding: data.addRowPadding, minRowHeight: data.minRowHeight });
            // Three rows and two 1 px dividers, plus the padding below the card.
            tryCompare(list, "implicitHeight", 3 * data.rowHeight + 2 + YorvStyle.padding);
            const divided = findChild(list, "divided");
            const first = divided.rows()[0];
            compare(first.y, (data.rowHeight - 20) / 2);
            compare(first.x, data.addRowPadding ? YorvStyle.padding : 0);
            compare(first.width, 300 - 2 * first.x);
            compare(divided.dividerPositions[0], data.rowHeight);
        }
    }

    TestCase {
        name: "YorvSettingsRows"
        when: windowShown

        function test_toggleWritesTheCallersValueAndFollowsIt() {
            const settings = createTemporaryObject(settingsComponent, root);
            const control = findChild(settings.toggle, "switch");
            mouseClick(control);
            compare(settings.model, true);
            compare(control.checked, true);
            settings.model = false;
            compare(control.checked, false);
        }

        function test_disabledFromOutsideGreysTheTitle() {
            const settings = createTemporaryObject(settingsComponent, root);
            const title = findChild(settings.item, "title");
            compare(String(title.color), String(YorvStyle.primaryText));
            settings.enabled = false;
            compare(String(title.color), String(YorvStyle.secondaryText));
            verify(!findChild(settings.item, "description").visible);
        }
    }
}
