import QtQuick
import QtQuick.Layouts
import QtTest
import Yorv

Item {
    id: root

    width: 400
    height: 400

    Component {
        id: cellComponent

        YorvDataCell {
            width: 300
            title: "Serial"
            copiedDuration: 600
        }
    }

    // Two address rows as a settings pane lays them out, first at no width at all (as a window's
    // content before the window has its size).
    Component {
        id: addressListComponent

        ColumnLayout {
            width: 0

            YorvDataList {
                Layout.fillWidth: true
                addRowPadding: true

                YorvDataCell {
                    title: "Router IP"
                    value: "192.168.100.29"
                }
                YorvDataCell {
                    title: "Local IP"
                    value: "192.168.100.3"
                }
            }
        }
    }

    Component {
        id: statusOverlayComponent

        StatusOverlay {
            status: Status.Success

            Rectangle {
                anchors.fill: parent
                color: "grey"
            }
        }
    }

    Component {
        id: connectionComponent

        ConnectionStatusView {}
    }

    TestCase {
        name: "YorvDataCell"
        when: windowShown

        function valueArea(cell) {
            return findChild(cell, "valueArea");
        }

        function test_copyPutsExactlyTheShownValue_data() {
            return [
                { tag: "value", value: "42", shown: "42" },
                { tag: "no value", value: null, shown: "No Data" },
                { tag: "markup", value: "<b>x</b>", shown: "<b>x</b>" },
                { tag: "placeholders", value: "%1%2", shown: "%1%2" },
            ];
        }

        function test_copyPutsExactlyTheShownValue(data) {
            const cell = createTemporaryObject(cellComponent, root, { value: data.value });
            Clipboard.copy("earlier");
            compare(cell.shownValue, data.shown);
            mouseClick(valueArea(cell));
            compare(Clipboard.text(), data.shown);
            verify(cell.didCopy);
            // A value is outside text: isolated in the tooltip, copied as it came.
            const drawn = data.value === null ? data.shown : "\u2068" + data.shown + "\u2069";
            compare(findChild(cell, "toolTip").text, "Copy \"" + drawn + "\"");
        }

        // Named by what it copies, with its label: rows of one value are told apart.
        function test_copyIsNamedByItsLabel() {
            const cells = [createTemporaryObject(cellComponent, root, { title: "Local IP", value: "10.0.0.1" }),
                           createTemporaryObject(cellComponent, root, { title: "Router IP", value: "10.0.0.1" })];
            compare(valueArea(cells[0]).Accessible.name, "Copy Local IP \u206810.0.0.1\u2069");
            compare(valueArea(cells[1]).Accessible.name, "Copy Router IP \u206810.0.0.1\u2069");
        }

        // Two clicks half the duration apart: the confirmation ends one duration after the FIRST
        // click; a timer restarted by the second click would end it one duration after that
        // click. The duration is long enough for a loaded machine's late timers to tell the two.
        function test_confirmationEndsAfterTheFirstClickOfABurst() {
            const duration = 3000;
            const cell = createTemporaryObject(cellComponent, root,
                                               { value: "42", copiedDuration: duration });
            const started = Date.now();
            mouseClick(valueArea(cell));
            wait(duration / 2);
            const secondClick = Date.now();
            mouseClick(valueArea(cell));
            verify(cell.didCopy);
            tryCompare(cell, "didCopy", false, 3 * duration);
            const ended = Date.now();
            verify(ended - started >= 0.95 * duration, "shown for " + (ended - started) + " ms");
            verify(ended < secondClick + duration,
                   "shown until " + (ended - secondClick) + " ms after the second click");
            // The second click's reset later changes nothing.
            wait(Math.max(0, secondClick + duration + 200 - Date.now()));
            compare(cell.didCopy, false);
            compare(Clipboard.text(), "42");
        }
    }

    TestCase {
        name: "StatusOverlay"
        when: windowShown

        // Grown from nothing to a wide row, each value shows whole (no polish loop on the way).
        function test_valueShowsWholeOnceTheRowIsWide() {
            const list = createTemporaryObject(addressListComponent, root);
            waitForRendering(list);
            list.width = 380;
            const texts = [];
            const collect = item => {
                for (let i = 0; i < item.children.length; ++i) {
                    const child = item.children[i];
                    if (child.objectName === "value")
                        texts.push(child);
                    collect(child);
                }
            };
            collect(list);
            compare(texts.map(text => text.text.replace(/[\u2068\u2069]/g, "")), ["192.168.100.29", "192.168.100.3"]);
            for (const text of texts) {
                tryVerify(() => text.width >= text.implicitWidth, 1000, text.text);
                verify(!text.truncated, text.text);
            }
        }

        function test_badgeSize_data() {
            return [
                { tag: "300 wide", width: 300, badge: 100 },
                { tag: "45 wide", width: 45, badge: 15 },
                { tag: "30 wide", width: 30, badge: 15 },
            ];
        }

        function test_badgeSize(data) {
            const overlay = createTemporaryObject(statusOverlayComponent, root, { width: data.width, height: data.width });
            compare(overlay.badgeSize, data.badge);
            const badge = findChild(overlay, "badge");
            compare(badge.width, data.badge);
            compare(badge.x + badge.width, data.width - data.badge / 6);
            compare(badge.y + badge.height, data.width - data.badge / 3);
        }

        function test_badgeKeepsItsSizeAndSwaps() {
            const overlay = createTemporaryObject(statusOverlayComponent, root, { width: 300, height: 300 });
            overlay.width = 90;
            compare(overlay.badgeSize, 100);
            const badge = findChild(overlay, "badge");
            overlay.status = Status.Failure;
            verify(badge.visible);
            verify(findChild(overlay, "badgeImage").source.toString().startsWith("image://icons/x.circle.fill"));
            overlay.status = Status.None;
            verify(!badge.visible);
        }
    }

    TestCase {
        name: "ConnectionStatusView"
        when: windowShown

        function test_badgeAndOverhang() {
            const view = createTemporaryObject(connectionComponent, root, {
                width: 90, imageName: "wiredConnection", connected: true });
            const badge = findChild(view, "badge");
            compare(badge.width, 30);
            compare(badge.opacity, 1);
            compare(badge.x, 60);
            const picture = findChild(view, "picture");
            compare(picture.x, -30);
            compare(picture.width, 150);
            // Monochrome parts take the palette's text colour.
            compare(picture.source.toString(),
                    "image://icons/wiredConnection?tint=" + encodeURIComponent(String(YorvStyle.primaryText)));
            view.connected = false;
            compare(badge.opacity, 0);
        }
    }
}
