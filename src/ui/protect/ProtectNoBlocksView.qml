import QtQuick
import Yorv

// The dashboard's empty state.
Column {
    id: root

    spacing: 6
    padding: 16

    Image {
        anchors.horizontalCenter: parent.horizontalCenter
        source: "image://icons/square.dotted?tint=" + encodeURIComponent(YorvStyle.primaryText)
        sourceSize.width: 34
        sourceSize.height: 34
        width: 34
        height: 34
        fillMode: Image.PreserveAspectFit
    }
    YorvText {
        width: root.width - root.leftPadding - root.rightPadding
        horizontalAlignment: Text.AlignHCenter
        text: qsTr("No Trends")
        font: YorvStyle.title2
        color: YorvStyle.primaryText
    }
    YorvText {
        width: root.width - root.leftPadding - root.rightPadding
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        text: qsTr("As Yorv blocks threats in your internet traffic, they will appear here.")
        font: YorvStyle.caption
        color: YorvStyle.secondaryText
    }
}
