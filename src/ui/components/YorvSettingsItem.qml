import QtQuick
import QtQuick.Layouts
import Yorv

// A settings row: the title (grey while the row is disabled from outside) with an optional grey
// description below it at the left, the control (the children) at the right.
RowLayout {
    id: item

    property string title
    property string description
    default property alias content: control.data

    spacing: 8

    ColumnLayout {
        Layout.fillWidth: true
        Layout.topMargin: YorvStyle.padding / 2
        Layout.bottomMargin: YorvStyle.padding / 2
        spacing: 2

        YorvText {
            objectName: "title"
            Layout.fillWidth: true
            text: item.title
            color: item.enabled ? YorvStyle.primaryText : YorvStyle.secondaryText
            wrapMode: Text.Wrap
        }

        YorvText {
            objectName: "description"
            Layout.fillWidth: true
            visible: item.description.length > 0
            text: item.description
            font: YorvStyle.subheadline
            color: YorvStyle.secondaryText
            wrapMode: Text.Wrap
        }
    }

    RowLayout {
        id: control

        Layout.alignment: Qt.AlignVCenter
        spacing: 8
    }
}
