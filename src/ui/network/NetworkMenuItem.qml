import QtQuick
import QtQuick.Controls
import Yorv

// An item of a network row's menu: a symbol of the icon library and its text, in textColor on the
// menu's base (made readable there by the caller); highlighted (under the pointer, or chosen by the
// keyboard) or pressed, both in the selection's text colour on the app's selection. The style's own
// highlight is its default blue whatever the palette, on which that text read 3.65:1.
MenuItem {
    id: item

    property string symbol
    property color textColor: YorvStyle.palette.text
    readonly property color shownColor: item.down || item.highlighted ? YorvStyle.selectedText : item.textColor

    height: visible ? implicitHeight : 0

    contentItem: Row {
        spacing: 6

        DeviceSymbol {
            anchors.verticalCenter: parent.verticalCenter
            width: 14
            height: 14
            name: item.symbol
            color: item.shownColor
        }
        YorvText {
            anchors.verticalCenter: parent.verticalCenter
            text: item.text
            color: item.shownColor
        }
    }

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 20
        color: YorvStyle.accent
        visible: item.down || item.highlighted
    }
}
