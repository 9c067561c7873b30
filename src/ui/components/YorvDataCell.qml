import QtQuick
import QtQuick.Layouts
import Yorv

// A title at the left and a value at the right ("No Data" when there is none), the value (outside
// text) on one line, isolated and elided in the middle. A click on the value (a Tab stop named by
// what it copies, "Copy Public IP 10.0.0.1": Space or Return too) copies the value as it came
// (without the isolates) to the clipboard and shows "Copied" in its place until copiedDuration
// after the first click of a burst: every click schedules its own reset, and the first reset to
// come hides the confirmation. Children are accessories right of the value.
// The value takes what it needs up to half the row; the title the rest. The implicit width never
// depends on the width the row was given, so a layout that sizes the row from it settles at once
// (bound to its own width, the row looped in polish and stayed elided as first laid out).
Item {
    id: cell

    property string title
    // The value (the data of the row): a string, or null/undefined for none.
    property var value: null
    property int style: YorvDataCellStyle.Primary
    default property alias accessory: accessories.data
    property bool didCopy: false
    property int copiedDuration: 2000

    readonly property string shownValue: value === null || value === undefined ? "No Data" : String(value)
    // The value as drawn: outside text, on one line and isolated (the placeholder is ours).
    readonly property string drawnValue: value === null || value === undefined ? shownValue
                                                                                : OutsideText.line(shownValue)

    // The times of the clicks whose resets are still to come, oldest first.
    property var pendingResets: []

    function copy() {
        Clipboard.copy(cell.shownValue);
        pendingResets.push(Date.now() + copiedDuration);
        cell.didCopy = true;
        if (!resetTimer.running)
            scheduleNextReset();
    }

    function scheduleNextReset() {
        if (pendingResets.length === 0)
            return;
        resetTimer.interval = Math.max(0, pendingResets[0] - Date.now());
        resetTimer.start();
    }

    readonly property real spacing: 8

    implicitWidth: title.implicitWidth + cell.spacing + valueArea.implicitWidth
                   + (accessories.visible ? cell.spacing + accessories.implicitWidth : 0)
    implicitHeight: Math.max(title.implicitHeight, valueArea.implicitHeight, accessories.implicitHeight)

    Timer {
        id: resetTimer

        onTriggered: {
            cell.pendingResets.shift();
            cell.didCopy = false;
            cell.scheduleNextReset();
        }
    }

    YorvText {
        id: title

        anchors.left: parent.left
        anchors.right: values.left
        anchors.rightMargin: cell.spacing
        anchors.verticalCenter: parent.verticalCenter
        text: cell.title
        elide: Text.ElideRight
    }

    Row {
        id: values

        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: cell.spacing

        Item {
            id: valueArea

            objectName: "valueArea"

            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, cell.width / 2)
            height: implicitHeight
            implicitWidth: Math.max(valueText.implicitWidth, copied.implicitWidth)
            implicitHeight: Math.max(valueText.implicitHeight, copied.implicitHeight)

            YorvText {
                id: valueText

                objectName: "value"

                anchors.fill: parent
                text: cell.drawnValue
                font: YorvStyle.bodyBold
                color: cell.style === YorvDataCellStyle.Secondary ? YorvStyle.secondaryText : YorvStyle.primaryText
                horizontalAlignment: Text.AlignRight
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideMiddle
                opacity: cell.didCopy ? 0 : 1

                Behavior on opacity {
                    NumberAnimation { duration: 250; easing.type: Easing.OutCubic }
                }
            }

            Row {
                id: copied

                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                opacity: cell.didCopy ? 1 : 0

                Behavior on opacity {
                    NumberAnimation { duration: 250; easing.type: Easing.OutCubic }
                }

                Image {
                    anchors.verticalCenter: parent.verticalCenter
                    source: "image://icons/clipboard?tint=" + encodeURIComponent(String(YorvStyle.primaryText))
                    sourceSize.width: 14
                    sourceSize.height: 14
                    opacity: YorvStyle.secondaryText.a
                }

                YorvText {
                    text: StringTable.text("Localizable", "Copied")
                    color: YorvStyle.secondaryText
                }
            }

            HoverHandler {
                id: hover
            }

            TapHandler {
                onTapped: cell.copy()
            }

            // From the keyboard: a Tab stop, Space or Return copies.
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: StringTable.format("Localizable", "Copy %@", "Copy %1",
                                                (cell.title !== "" ? cell.title + " " : "") + cell.drawnValue)
            Accessible.onPressAction: cell.copy()
            Keys.onPressed: event => {
                if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                    cell.copy();
                    event.accepted = true;
                }
            }

            YorvFocusRing {
                anchors.fill: parent
                anchors.margins: -3
                radius: 3
                visible: valueArea.activeFocus
            }

            YorvToolTip {
                id: toolTip

                objectName: "toolTip"
                visible: hover.hovered
                text: StringTable.format("Localizable", "Copy \"%@\"", "Copy \"%1\"", cell.drawnValue)
            }
        }

        RowLayout {
            id: accessories

            anchors.verticalCenter: parent.verticalCenter
            spacing: cell.spacing
            visible: children.length > 0
        }
    }
}
