import QtQuick
import QtQuick.Controls
import Yorv

// The kit's push button: a centred label across the whole width the caller gives it, the large
// control size, 1 px around the drawn button. A disabled button, or one inside a disabled container,
// is drawn in the standard style: the disabled text colour is not readable on the accent fill. The
// action is onClicked (a click, Space or Return); the keyboard's focus rings the drawn button.
Button {
    id: button

    enum Role { NoRole, CancelRole, DestructiveRole }

    property string title
    property int style: YorvButtonStyle.Standard
    property bool disabled: false
    // What the button does for its dialog; the style rule does not depend on it, but a destructive
    // button's label is red, as on the desktop's own dialogs.
    property int role: YorvButton.NoRole

    // `enabled` is the effective state: false in a disabled container too.
    readonly property int effectiveStyle: enabled ? style : YorvButtonStyle.Standard
    // The drawn button's colour (before it is pressed).
    readonly property color fill: highlighted ? YorvStyle.accent : palette.button

    text: title
    enabled: !disabled
    highlighted: effectiveStyle === YorvButtonStyle.Prominent
    font: YorvStyle.body
    implicitHeight: YorvStyle.largeControlHeight + topInset + bottomInset
    topInset: 1
    bottomInset: 1
    leftInset: 1
    rightInset: 1
    leftPadding: 12
    rightPadding: 12

    // Standard: the desktop's bordered button colours; prominent: filled with the accent colour.
    background: Rectangle {
        radius: 4
        color: button.down ? Qt.darker(button.fill, 1.12) : button.fill
        border.color: button.highlighted ? Qt.darker(YorvStyle.accent, 1.2)
                      : YorvStyle.dark ? Qt.lighter(button.palette.button, 1.4) : Qt.darker(button.palette.button, 1.3)
        border.width: 1
        opacity: button.enabled ? 1 : 0.6

        YorvFocusRing {
            anchors.fill: parent
            radius: parent.radius
            visible: button.visualFocus
        }
    }

    contentItem: YorvText {
        text: button.title
        font: button.font
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        color: !button.enabled ? button.palette.disabled.buttonText
               : button.highlighted ? button.palette.highlightedText
               : button.role === YorvButton.DestructiveRole ? ControlPalette.readable(YorvStyle.red, button.fill)
               : button.palette.buttonText
    }
}
