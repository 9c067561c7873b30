import QtQuick
import QtQuick.Layouts
import Yorv

// The frame of a dashboard card: the icon (tinted blue) top left, the bold title with the
// subtitle under it beside it, and the card's content below. Title and subtitle are shown as
// passed. No background: callers wrap it (in a YorvCard).
ColumnLayout {
    id: root

    property string title
    property string subtitle
    property string iconName
    property real iconWidth: 25
    property real iconHeight: 25
    default property alias content: contentArea.data

    spacing: 8

    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        Image {
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 4
            Layout.rightMargin: 4
            Layout.preferredWidth: root.iconWidth
            Layout.preferredHeight: root.iconHeight
            source: "image://icons/" + root.iconName + "?tint=" + encodeURIComponent(YorvStyle.yorvBlue)
            sourceSize.width: root.iconWidth * 2
            sourceSize.height: root.iconHeight * 2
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
                font: YorvStyle.headline
                elide: Text.ElideRight
                color: YorvStyle.primaryText
            }
            YorvText {
                objectName: "cardSubtitle"
                Layout.fillWidth: true
                text: root.subtitle
                font: YorvStyle.subheadline
                wrapMode: Text.Wrap
                color: YorvStyle.secondaryText
            }
        }
    }

    Item {
        id: contentArea
        Layout.fillWidth: true
        Layout.fillHeight: true
    }
}
