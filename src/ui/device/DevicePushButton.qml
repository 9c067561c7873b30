import QtQuick
import QtQuick.Controls
import Yorv

// A push button in the platform's style whose label is plain text, optionally coloured (red for
// destructive actions) and with an icon of the icon library before it. The label keeps the kit's
// padding from the button's sides (the style's own 4 px left it at the edge).
Button {
    id: button

    horizontalPadding: text.length > 0 ? YorvStyle.padding : padding // a symbol alone keeps the style's
    property color textColor: palette.buttonText
    property string symbol
    // The label's colour on what the button draws: the style fills it a little lighter than its
    // palette colour (up to half as light again where it shades a hovered button); a flat one
    // shows the window.
    readonly property color labelColor: {
        const surfaces = [palette.button, Qt.lighter(palette.button, 1.5), palette.window];
        let color = enabled ? textColor : YorvStyle.disabledPalette.buttonText;
        for (const surface of surfaces)
            color = enabled ? ControlPalette.readable(color, surface) : ControlPalette.distinct(color, surface);
        return color;
    }

    // The keyboard's focus in the kit's ring (the style's own is faint on a dark palette).
    YorvFocusRing {
        parent: button.background
        anchors.fill: parent
        radius: 3
        visible: button.visualFocus
    }

    contentItem: Row {
        spacing: 4

        DeviceSymbol {
            anchors.verticalCenter: parent.verticalCenter
            width: 14
            height: 14
            visible: button.symbol.length > 0
            name: button.symbol
            color: button.labelColor
        }
        YorvText {
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            color: button.labelColor
        }
    }
}
