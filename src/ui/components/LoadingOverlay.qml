import QtQuick
import QtQuick.Layouts
import Yorv

// Fills its space with a large spinning indicator above a message. The indicator runs only while
// the overlay is visible.
ColumnLayout {
    id: overlay

    property string message

    spacing: 8

    Item { Layout.fillHeight: true }

    YorvSpinner {
        Layout.alignment: Qt.AlignHCenter
        Layout.bottomMargin: YorvStyle.padding
        running: overlay.visible
    }

    YorvText {
        Layout.fillWidth: true
        text: overlay.message
        font: YorvStyle.title2
        color: YorvStyle.secondaryText
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }

    Item { Layout.fillHeight: true }
}
