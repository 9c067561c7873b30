import QtQuick
import QtQuick.Controls
import QtTest
import Yorv

// The keyboard in the kit's windows: Return presses a focused button as Space does, a list of rows
// is one Tab stop moved by the arrows and keeps its place and current row across a refresh of its
// model, a focused item scrolls into view, and a closed popup gives the focus back to the control
// that opened it.
Item {
    id: root

    width: 400
    height: 400

    Component {
        id: buttons

        Column {
            property alias kit: kit
            property alias toggle: toggle
            property alias push: push

            YorvButton { id: kit; title: "Reboot Now" }
            ModalOverlay { width: 200; height: 40 }
            YorvSettingsToggle { id: toggle; width: 300; title: "Launch at login" }
            DevicePushButton { id: push; text: "Forget" }
        }
    }

    Component {
        id: rowList

        // Two sections of rows, the second hidden; rows act by a click, or by the keyboard's list.
        Item {
            property alias keys: keys
            property alias before: before
            property var activated: []

            width: 300
            height: 300

            YorvButton { id: before; title: "Before"; width: 100 }
            Column {
                id: rows

                y: 40
                width: 300

                Repeater {
                    model: ["Wi-Fi", "Haverel", "Ethernet"]

                    Rectangle {
                        required property string modelData
                        readonly property bool keyboardRow: true
                        readonly property bool selected: modelData === "Haverel"
                        objectName: modelData
                        width: 300
                        height: 30
                    }
                }
                Column {
                    visible: false

                    Rectangle {
                        readonly property bool keyboardRow: true
                        objectName: "hidden"
                        width: 300
                        height: 30
                    }
                }
                Rectangle {
                    readonly property bool keyboardRow: true
                    objectName: "Last"
                    width: 300
                    height: 30
                }
            }
            YorvKeyboardList {
                id: keys

                anchors.fill: rows
                rowsRoot: rows
                onActivated: row => parent.activated.push(row.objectName)
            }
        }
    }

    Component {
        id: refreshedList

        // Ten rows from a model in a view 100 high; the list gives its place to a progress line
        // while hidden (as a join's progress replaces the Wi-Fi list).
        Flickable {
            property alias keys: keys
            property alias section: section
            property alias networks: networks

            function refresh(index) {
                const name = networks.get(index).name;
                networks.remove(index);
                networks.insert(index, { name: name });
            }

            width: 300
            height: 100
            contentHeight: column.height

            Column {
                id: column

                width: 300

                Item {
                    id: section

                    width: 300
                    height: rows.height

                    Column {
                        id: rows

                        width: 300

                        Repeater {
                            model: ListModel {
                                id: networks

                                Component.onCompleted: {
                                    for (let i = 0; i < 10; ++i)
                                        append({ name: "Network " + i });
                                }
                            }

                            Rectangle {
                                required property string name
                                readonly property bool keyboardRow: true
                                objectName: "row:" + name
                                width: 300
                                height: 30
                            }
                        }
                    }
                    YorvKeyboardList {
                        id: keys

                        anchors.fill: rows
                        rowsRoot: rows
                    }
                }
                Rectangle {
                    width: 300
                    height: 20
                    visible: !section.visible
                }
            }
        }
    }

    Component {
        id: scrolled

        Flickable {
            property alias last: last

            width: 200
            height: 100
            contentHeight: column.height

            Column {
                id: column

                Repeater {
                    model: 8

                    YorvButton { title: "Button " + index; width: 150 }
                }
                YorvButton { id: last; title: "Last"; width: 150 }
            }
        }
    }

    Component {
        id: sheets

        Item {
            property alias opener: opener
            property alias sheet: sheet
            property alias inner: inner
            property alias alert: alert

            width: 400
            height: 400

            YorvButton { id: opener; title: "All Saved Networks..."; width: 200; onClicked: sheet.open() }
            Popup {
                id: sheet

                modal: true
                focus: true
                closePolicy: Popup.CloseOnEscape
                width: 200
                height: 200

                YorvButton { id: inner; title: "Forget"; width: 100; focus: true; onClicked: alert.open() }
            }
            Popup {
                id: alert

                modal: true
                focus: true
                closePolicy: Popup.CloseOnEscape
                width: 100
                height: 100
            }
        }
    }

    Component {
        id: page

        // A page that acts on Return itself, around a button that takes Space.
        FocusScope {
            property alias button: button
            property var returns: []

            width: 200
            height: 100
            Keys.onPressed: event => {
                if (event.key === Qt.Key_Return)
                    returns.push("pressed");
            }
            Keys.onReleased: event => {
                if (event.key === Qt.Key_Return)
                    returns.push("released");
            }

            YorvButton { id: button; title: "Join"; width: 100 }
        }
    }

    Component {
        id: listSheet

        // A sheet holding a list view that is one Tab stop (it hands the focus to its current row)
        // before two buttons.
        Item {
            property alias sheet: sheet
            property alias list: list
            property alias cancel: cancel

            width: 400
            height: 400

            Popup {
                id: sheet

                modal: true
                focus: true
                closePolicy: Popup.CloseOnEscape
                width: 300
                height: 300

                Column {
                    ListView {
                        id: list

                        width: 200
                        height: 100
                        activeFocusOnTab: true
                        currentIndex: -1
                        model: ["Home", "Cafe", "Old Library"]
                        onActiveFocusChanged: if (activeFocus && currentIndex < 0) currentIndex = 0
                        delegate: Rectangle {
                            required property string modelData
                            objectName: modelData
                            width: 200
                            height: 25
                        }
                    }
                    YorvButton { id: cancel; title: "Cancel"; width: 100 }
                    YorvButton { title: "Forget"; width: 100 }
                }
            }
        }
    }

    Component {
        id: emptyListView

        YorvKeyboardListView {
            width: 200
            height: 100
            model: ListModel {}
            delegate: Rectangle {
                required property string name
                objectName: name
                width: 200
                height: 25
            }
        }
    }

    SignalSpy {
        id: clicks
    }

    TestCase {
        name: "Keyboard"
        when: windowShown

        function test_returnPressesAFocusedButton_data() {
            return [
                { tag: "kit button, Return", control: "kit", key: Qt.Key_Return, signal: "clicked" },
                { tag: "kit button, Enter", control: "kit", key: Qt.Key_Enter, signal: "clicked" },
                { tag: "kit button, Space", control: "kit", key: Qt.Key_Space, signal: "clicked" },
                { tag: "sheet's Cancel link, Return", control: "link", key: Qt.Key_Return, signal: "clicked" },
                { tag: "push button, Return", control: "push", key: Qt.Key_Return, signal: "clicked" },
                { tag: "switch, Return", control: "toggle", key: Qt.Key_Return, signal: "toggled" },
            ];
        }

        function test_returnPressesAFocusedButton(data) {
            const column = createTemporaryObject(buttons, root);
            const control = data.control === "link" ? findChild(column, "cancelLink") : column[data.control];
            const focusTarget = data.control === "toggle" ? findChild(column.toggle, "switch") : control;
            focusTarget.forceActiveFocus(Qt.TabFocusReason);
            clicks.target = null;
            clicks.signalName = data.signal;
            clicks.target = control;
            clicks.clear();
            keyClick(data.key);
            compare(clicks.count, 1);
            // Return with a modifier is not a press.
            if (data.key !== Qt.Key_Space) {
                keyClick(data.key, Qt.ControlModifier);
                compare(clicks.count, 1);
            }
        }

        // Return on a focused button is the button's alone; one the button did not take (its release
        // where the press went elsewhere) reaches the page around it.
        function test_returnTheButtonRefusesReachesThePage_data() {
            return [
                { tag: "press and release", press: true, clicked: 1, returns: [] },
                { tag: "release alone", press: false, clicked: 0, returns: ["released"] },
            ];
        }

        function test_returnTheButtonRefusesReachesThePage(data) {
            const scene = createTemporaryObject(page, root);
            scene.button.forceActiveFocus(Qt.TabFocusReason);
            clicks.target = null;
            clicks.signalName = "clicked";
            clicks.target = scene.button;
            clicks.clear();
            if (data.press)
                keyPress(Qt.Key_Return);
            keyRelease(Qt.Key_Return);
            compare(clicks.count, data.clicked);
            compare(scene.returns, data.returns);
        }

        function test_listIsOneStopMovedByTheArrows() {
            const list = createTemporaryObject(rowList, root);
            list.before.forceActiveFocus(Qt.TabFocusReason);
            keyClick(Qt.Key_Tab);
            verify(list.keys.activeFocus);
            // It starts at the selected row, skips a hidden one, and stops at the ends.
            compare(list.keys.currentRow.objectName, "Haverel");
            verify(list.keys.showsFocus(list.keys.currentRow));
            keyClick(Qt.Key_Down);
            compare(list.keys.currentRow.objectName, "Ethernet");
            keyClick(Qt.Key_Down);
            compare(list.keys.currentRow.objectName, "Last");
            keyClick(Qt.Key_Down);
            compare(list.keys.currentRow.objectName, "Last");
            keyClick(Qt.Key_Home);
            compare(list.keys.currentRow.objectName, "Wi-Fi");
            compare(list.activated, []);
            keyClick(Qt.Key_Return);
            keyClick(Qt.Key_Up);
            keyClick(Qt.Key_Space);
            compare(list.activated, ["Wi-Fi", "Wi-Fi"]);
            // Moving activates too where the selection follows the current row.
            list.keys.selectionFollowsCurrent = true;
            keyClick(Qt.Key_End);
            compare(list.activated, ["Wi-Fi", "Wi-Fi", "Last"]);
            // Tab leaves it as one stop; the focus is no longer shown on its row.
            keyClick(Qt.Key_Tab);
            verify(!list.keys.activeFocus);
            verify(!list.keys.showsFocus(list.keys.currentRow));
        }

        // A list view focused before its rows arrive shows the focus on its edge, and on its
        // current row once they come.
        function test_listViewWithoutRowsShowsTheFocus() {
            const view = createTemporaryObject(emptyListView, root);
            const ring = findChild(view, "focusRing");
            verify(ring);
            verify(!ring.visible);
            view.forceActiveFocus(Qt.TabFocusReason);
            verify(ring.visible);
            compare(ring.width, view.width);
            view.model.append({ name: "198.51.100.10" });
            tryVerify(() => view.currentItem !== null);
            compare(view.currentItem.objectName, "198.51.100.10");
            verify(!ring.visible);
            view.focus = false;
            view.model.clear();
            view.forceActiveFocus(Qt.TabFocusReason);
            tryVerify(() => ring.visible);
        }

        function test_listKeepsItsPlaceAndCurrentRowAcrossARefresh() {
            const view = createTemporaryObject(refreshedList, root);
            waitForRendering(view);
            view.keys.forceActiveFocus(Qt.TabFocusReason);
            keyClick(Qt.Key_End);
            for (let i = 0; i < 3; ++i)
                keyClick(Qt.Key_Up);
            const row = view.keys.currentRow;
            compare(row.objectName, "row:Network 6");
            const place = view.contentY;
            verify(place > 0);
            // The current row made anew (a scan): the new one is current, the view stays put.
            view.refresh(6);
            tryVerify(() => view.keys.currentRow !== null && view.keys.currentRow !== row);
            compare(view.keys.currentRow.objectName, "row:Network 6");
            compare(view.contentY, place);
            keyClick(Qt.Key_Down);
            compare(view.keys.currentRow.objectName, "row:Network 7");
            keyClick(Qt.Key_Up);
            // Hidden while a join runs (the view shrinks to its progress line), refreshed, shown
            // again: back in its place, with the keyboard on the same row.
            view.section.visible = false;
            waitForRendering(view);
            view.refresh(6);
            view.refresh(2);
            view.section.visible = true;
            tryCompare(view, "contentY", place);
            tryVerify(() => view.keys.activeFocus);
            tryVerify(() => view.keys.currentRow !== null && view.keys.currentRow.objectName === "row:Network 6");
            verify(view.keys.showsFocus(view.keys.currentRow));
        }

        // A join moves the current row's network to the top while the list is hidden (its progress
        // shows in place of the list): shown again, that row is in view with the focus drawn on it,
        // and Down moves on from it.
        function test_currentRowMovedWhileHiddenStaysInView() {
            const view = createTemporaryObject(refreshedList, root);
            waitForRendering(view);
            view.keys.forceActiveFocus(Qt.TabFocusReason);
            keyClick(Qt.Key_End);
            for (let i = 0; i < 3; ++i)
                keyClick(Qt.Key_Up);
            compare(view.keys.currentRow.objectName, "row:Network 6");
            verify(view.contentY > 0);
            view.section.visible = false;
            waitForRendering(view);
            view.networks.remove(6);
            view.networks.insert(0, { name: "Network 6" });
            view.section.visible = true;
            tryVerify(() => view.keys.activeFocus);
            // (The removed row goes after the event that removed it: then the new one is current.)
            tryVerify(() => view.keys.currentRow !== null && view.keys.currentRow === view.keys.rows()[0]);
            const row = view.keys.currentRow;
            compare(row.objectName, "row:Network 6");
            let at = NaN;
            tryVerify(() => {
                at = row.mapToItem(view, 0, 0).y;
                return at >= 0 && at + row.height <= view.height;
            }, 2000, "the current row in view");
            verify(view.keys.showsFocus(row));
            keyClick(Qt.Key_Down);
            compare(view.keys.currentRow.objectName, "row:Network 0");
        }

        function test_focusedItemScrollsIntoView() {
            const view = createTemporaryObject(scrolled, root);
            compare(view.contentY, 0);
            view.last.forceActiveFocus(Qt.TabFocusReason);
            const at = view.last.mapToItem(view, 0, 0);
            verify(at.y >= 0 && at.y + view.last.height <= view.height,
                   "the focused button lies at " + at.y + " in a view 100 high");
            // From the keyboard, back up: the first button shows again.
            for (let i = 0; i < 8; ++i)
                keyClick(Qt.Key_Tab, Qt.ShiftModifier);
            compare(view.contentY, 0);
        }

        // The rows a list hands the focus to are no lost focus: the arrows stay in the list on a
        // later visit too, after Tab has gone through the sheet's buttons and back.
        function test_listInASheetKeepsTheFocusOnALaterVisit() {
            const scene = createTemporaryObject(listSheet, root);
            scene.sheet.open();
            tryVerify(() => scene.sheet.opened);
            scene.list.forceActiveFocus(Qt.TabFocusReason);
            for (const visit of ["first", "later"]) {
                keyClick(Qt.Key_Down);
                tryVerify(() => scene.list.currentIndex === 1, 1000, visit + " visit: Down moved no row");
                wait(0); // a focus handed on after the key would come now
                const focused = scene.list.Window.activeFocusItem;
                verify(scene.list.activeFocus, visit + " visit: Down took the focus to " + (focused.title ?? focused));
                compare(scene.list.currentIndex, 1);
                keyClick(Qt.Key_Up);
                keyClick(Qt.Key_Tab);
                keyClick(Qt.Key_Tab);
                verify(!scene.list.activeFocus);
                keyClick(Qt.Key_Tab, Qt.ShiftModifier);
                keyClick(Qt.Key_Tab, Qt.ShiftModifier);
                tryVerify(() => scene.list.activeFocus, 1000, visit + " visit: Shift+Tab back into the list");
            }
        }

        function test_closedPopupGivesTheFocusBack() {
            const scene = createTemporaryObject(sheets, root);
            scene.opener.forceActiveFocus(Qt.TabFocusReason);
            keyClick(Qt.Key_Return);
            tryVerify(() => scene.sheet.opened);
            verify(scene.inner.activeFocus);
            // A popup over the sheet gives it back to the sheet's control.
            keyClick(Qt.Key_Return);
            tryVerify(() => scene.alert.opened);
            keyClick(Qt.Key_Escape);
            tryVerify(() => !scene.alert.visible);
            tryVerify(() => scene.inner.activeFocus);
            keyClick(Qt.Key_Escape);
            tryVerify(() => !scene.sheet.visible);
            tryVerify(() => scene.opener.activeFocus);
            // With the reason it had: the ring shows again.
            verify(scene.opener.visualFocus);
        }
    }
}
