import QtQuick
import QtQuick.Controls
import Yorv

// A push button in the platform's style whose label is plain text, optionally coloured (red for
// destructive actions) and with an icon of the icon library before it.
Button {
    id: button

    property color textColor: palette.buttonText
    property string symbol

    contentItem: Row {
        spacing: 4

        DeviceSymbol {
            anchors.verticalCenter: parent.verticalCenter
            width: 14
            height: 14
            visible: button.symbol.length > 0
            name: button.symbol
            color: button.textColor
        }
        YorvText {
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            color: button.enabled ? button.textColor : button.palette.placeholderText
        }
    }
}
