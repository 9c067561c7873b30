import QtQuick
import Yorv

// The dashboard's empty state.
Column {
    id: root

    spacing: 6
    padding: 16

    SystemPalette { id: systemPalette; colorGroup: SystemPalette.Active }

    Image {
        anchors.horizontalCenter: parent.horizontalCenter
        source: "image://icons/square.dotted"
        sourceSize: Qt.size(34, 34)
        width: 34
        height: 34
        fillMode: Image.PreserveAspectFit
    }
    YorvText {
        width: root.width - root.leftPadding - root.rightPadding
        horizontalAlignment: Text.AlignHCenter
        text: qsTr("No Trends")
        font.pointSize: 17
        font.bold: true
        color: systemPalette.windowText
    }
    YorvText {
        width: root.width - root.leftPadding - root.rightPadding
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        text: qsTr("As Yorv blocks threats in your internet traffic, they will appear here.")
        font.pointSize: 9
        color: Qt.rgba(systemPalette.windowText.r, systemPalette.windowText.g, systemPalette.windowText.b, 0.6)
    }
}
