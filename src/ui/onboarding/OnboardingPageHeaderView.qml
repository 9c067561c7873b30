import QtQuick
import QtQuick.Layouts
import Yorv

// The block at the top of a page: a picture in a 90 px high frame (the children, centred; each
// keeps its own proportions), a large bold title and a centred body. Both texts are shown as given.
ColumnLayout {
    id: header

    property string titleText
    property string bodyText
    default property alias picture: pictureFrame.data

    spacing: 8

    Item {
        id: pictureFrame

        objectName: "pictureFrame"
        Layout.fillWidth: true
        Layout.preferredHeight: 90
        Layout.topMargin: YorvStyle.padding
    }

    YorvText {
        objectName: "title"
        Layout.fillWidth: true
        Layout.leftMargin: 4
        Layout.rightMargin: 4
        bottomPadding: 8
        text: header.titleText
        font: Qt.font({ pixelSize: 26, bold: true })
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }

    YorvText {
        objectName: "body"
        Layout.fillWidth: true
        Layout.leftMargin: 4
        Layout.rightMargin: 4
        Layout.bottomMargin: YorvStyle.padding
        text: header.bodyText
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
}
