import QtQuick
import QtQuick.Layouts
import Yorv

// The frame of a dashboard card: the icon top left, the bold title with the subtitle under it
// beside it, and the card's content below. Title and subtitle are shown as passed. No
// background: callers wrap it.
ColumnLayout {
    id: root

    property string title
    property string subtitle
    property url iconSource
    property real iconWidth: 25
    property real iconHeight: 25
    default property alias content: contentArea.data

    spacing: 8

    SystemPalette { id: systemPalette; colorGroup: SystemPalette.Active }

    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        Image {
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 4
            Layout.rightMargin: 4
            Layout.preferredWidth: root.iconWidth
            Layout.preferredHeight: root.iconHeight
            source: root.iconSource
            sourceSize: Qt.size(root.iconWidth * 2, root.iconHeight * 2)
            fillMode: Image.PreserveAspectFit
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Layout.fillWidth: true
            spacing: 2

            YorvText {
                objectName: "cardTitle"
                Layout.fillWidth: true
                text: root.title
                font.bold: true
                elide: Text.ElideRight
                color: systemPalette.windowText
            }
            YorvText {
                objectName: "cardSubtitle"
                Layout.fillWidth: true
                text: root.subtitle
                wrapMode: Text.Wrap
                color: Qt.rgba(systemPalette.windowText.r, systemPalette.windowText.g, systemPalette.windowText.b, 0.6)
            }
        }
    }

    Item {
        id: contentArea
        Layout.fillWidth: true
        Layout.fillHeight: true
    }
}
