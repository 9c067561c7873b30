import QtQuick
import QtQuick.Controls
import Yorv

// A 150 x 50 capsule that shows text above "Click To Copy"; a click copies text to the clipboard
// and shows a random confirmation phrase for copiedDuration (2 s), during which it takes no click.
AbstractButton {
    id: button

    property color backgroundColor: YorvStyle.textBackground
    // The capsule as drawn on the window (its colour may be translucent); its texts read on it.
    readonly property color surface: Qt.tint(YorvStyle.palette.window, backgroundColor)
    property bool copied: false
    property string confirmationText
    readonly property list<string> phrases: ["Copied!", "Got it.", "Ready to paste.", "Clipboarded!",
        "Copy that.", "Copy, over and out.", "Saved for a rainy day."]
    property int copiedDuration: 2000

    implicitWidth: 150
    implicitHeight: 50
    enabled: !copied
    hoverEnabled: true

    onClicked: {
        if (copied)
            return;
        copied = true;
        confirmationText = phrases[Math.floor(Math.random() * phrases.length)];
        Clipboard.copy(text);
        copiedTimer.start();
    }

    Timer {
        id: copiedTimer

        interval: button.copiedDuration
        onTriggered: button.copied = false
    }

    background: Rectangle {
        radius: height / 2
        color: button.down ? Qt.darker(button.backgroundColor, 1.1) : button.backgroundColor
    }

    contentItem: Item {
        clip: true

        Column {
            width: parent.width
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: button.copied ? -parent.height : 0
            opacity: button.copied ? 0 : 1

            Behavior on anchors.verticalCenterOffset { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }
            Behavior on opacity { NumberAnimation { duration: 250 } }

            YorvText {
                objectName: "value"
                width: parent.width
                // Outside text (a reference the Orbel gave): one line, isolated; copied as it came.
                text: OutsideText.line(button.text)
                font: YorvStyle.bodyBold
                color: ControlPalette.readable(YorvStyle.primaryText, button.surface)
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideMiddle
            }

            YorvText {
                width: parent.width
                text: StringTable.text("Localizable", "Click To Copy")
                font: YorvStyle.caption
                color: ControlPalette.readable(YorvStyle.secondaryText, button.surface)
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
            }
        }

        YorvText {
            width: parent.width
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: button.copied ? 0 : parent.height
            opacity: button.copied ? 1 : 0
            text: button.confirmationText
            color: ControlPalette.readable(YorvStyle.primaryText, button.surface)
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight

            Behavior on anchors.verticalCenterOffset { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }
            Behavior on opacity { NumberAnimation { duration: 250 } }
        }
    }
}
