import QtQuick
import QtQuick.Controls
import Yorv

// A settings row with a switch at the right. isOn follows the caller's value; a click emits
// toggled(on) for the caller to store, and the switch then follows isOn again.
// The switch is drawn here, in the palette: a round handle in the selection's text colour on a
// track of the selection colour (on) or of the text colour, half mixed into the window's (off),
// moved until the handle stands out from it (the style's handle was dim on a dark track), ringed
// while it has the keyboard's focus. The switch is named by the row's title.
YorvSettingsItem {
    id: toggle

    property bool isOn: false

    signal toggled(bool on)

    Switch {
        id: control

        objectName: "switch"
        Accessible.name: toggle.title // the row's title says what it switches

        checked: toggle.isOn
        onToggled: {
            toggle.toggled(checked);
            checked = Qt.binding(() => toggle.isOn);
        }

        indicator: Rectangle {
            objectName: "track"

            readonly property color handleColor: YorvStyle.selectedText
            readonly property color offColor: ControlPalette.readable(
                Qt.tint(YorvStyle.palette.window, Qt.rgba(YorvStyle.primaryText.r, YorvStyle.primaryText.g,
                                                          YorvStyle.primaryText.b, 0.45)),
                handleColor)

            implicitWidth: 34
            implicitHeight: 20
            x: control.leftPadding + (control.availableWidth - width) / 2
            y: control.topPadding + (control.availableHeight - height) / 2
            radius: height / 2
            color: control.checked ? YorvStyle.accent : offColor
            opacity: control.enabled ? 1 : 0.5

            Behavior on color {
                enabled: !control.down
                ColorAnimation { duration: 120 }
            }

            // The keyboard's focus: around the track, a pixel away from it.
            YorvFocusRing {
                anchors.fill: parent
                anchors.margins: -3
                radius: height / 2
                visible: control.visualFocus
            }

            Rectangle {
                objectName: "handle"
                x: 2 + control.visualPosition * (parent.width - width - 4)
                y: 2
                width: parent.height - 4
                height: width
                radius: width / 2
                color: parent.handleColor

                Behavior on x {
                    enabled: !control.down
                    SmoothedAnimation { velocity: 200 }
                }
            }
        }
    }
}
