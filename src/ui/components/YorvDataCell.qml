import QtQuick
import QtQuick.Layouts
import Yorv

// A title at the left and a value at the right ("No Data" when there is none), the value (outside
// text) on one line, isolated and elided in the middle. A click on the value copies the value as it
// came (without the isolates) to the clipboard and shows "Copied" in its place until
// copiedDuration after the first click of a burst: every click schedules its own reset, and the
// first reset to come hides the confirmation. Children are accessories right of the value.
RowLayout {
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

    spacing: 8

    Timer {
        id: resetTimer

        onTriggered: {
            cell.pendingResets.shift();
            cell.didCopy = false;
            cell.scheduleNextReset();
        }
    }

    YorvText {
        text: cell.title
        Layout.fillWidth: true
        elide: Text.ElideRight
    }

    RowLayout {
        spacing: 8
        Layout.alignment: Qt.AlignVCenter

        Item {
            id: valueArea

            objectName: "valueArea"

            Layout.alignment: Qt.AlignVCenter
            Layout.maximumWidth: cell.width / 2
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

            YorvToolTip {
                objectName: "toolTip"
                visible: hover.hovered
                text: StringTable.format("Localizable", "Copy \"%@\"", "Copy \"%1\"", cell.drawnValue)
            }
        }

        RowLayout {
            id: accessories

            spacing: 8
            visible: children.length > 0
        }
    }
}
