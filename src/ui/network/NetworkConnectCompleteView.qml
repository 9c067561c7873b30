import QtQuick
import QtQuick.Layouts
import Yorv

// A successful join: a green check mark over "Connected", and "Done" to close the sheet.
ColumnLayout {
    id: complete

    signal done()

    spacing: 8

    Item { Layout.fillHeight: true }
    Image {
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: 50
        Layout.preferredHeight: 50
        source: "image://icons/checkmark.circle?tint=" + encodeURIComponent(String(YorvStyle.greenSymbol))
        sourceSize.width: 100
        sourceSize.height: 100
    }
    YorvText {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        font: YorvStyle.headline
        text: CommonStrings.connected
    }
    Item { Layout.fillHeight: true }
    YorvButton {
        objectName: "doneButton"
        Layout.fillWidth: true
        title: CommonStrings.done
        style: YorvButtonStyle.Prominent
        onClicked: complete.done()
    }
}
