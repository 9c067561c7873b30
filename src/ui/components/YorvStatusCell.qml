import QtQuick
import QtQuick.Layouts
import Yorv

// A title at the left; at the right a 10 px dot (green when on, red when off) and the value.
RowLayout {
    id: cell

    property string title
    property string value
    property bool on: false

    spacing: 8

    YorvText {
        text: cell.title
        Layout.fillWidth: true
        elide: Text.ElideRight
    }

    Rectangle {
        Layout.alignment: Qt.AlignVCenter
        implicitWidth: 10
        implicitHeight: 10
        radius: 5
        color: cell.on ? YorvStyle.green : YorvStyle.red
    }

    YorvText {
        text: cell.value
        font: YorvStyle.bodyBold
        color: YorvStyle.secondaryText
        elide: Text.ElideMiddle
        Layout.maximumWidth: cell.width / 2
    }
}
