import QtQuick
import QtQuick.Layouts
import Yorv

// This computer's device user: the symbol of this computer's kind, its name and operating system,
// and when it was created. Drawn as a placeholder until the first load ends.
RowLayout {
    id: header

    required property ComputersViewModel model
    property string stringsFileName: "Computers"
    readonly property bool redacted: model.isFirstLoad

    spacing: YorvStyle.padding

    Rectangle {
        Layout.preferredWidth: 40
        Layout.preferredHeight: 40
        radius: 20
        color: Qt.rgba(YorvStyle.secondaryText.r, YorvStyle.secondaryText.g, YorvStyle.secondaryText.b, 0.15)

        DeviceSymbol {
            objectName: "computerSymbol"
            anchors.fill: parent
            anchors.margins: 5
            name: header.model.computerSymbol
            color: YorvStyle.primaryText
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2

        YorvText {
            objectName: "currentName"
            Layout.fillWidth: true
            elide: Text.ElideRight
            font: YorvStyle.headline
            text: header.model.currentName
            opacity: header.redacted ? 0 : 1
            Rectangle { anchors.fill: parent; visible: header.redacted; radius: 3; color: YorvStyle.separator }
        }
        YorvText {
            objectName: "currentOperatingSystem"
            Layout.fillWidth: true
            elide: Text.ElideRight
            font: YorvStyle.subheadline
            text: header.model.currentOperatingSystem
            opacity: header.redacted ? 0 : 1
            Rectangle { anchors.fill: parent; visible: header.redacted; radius: 3; color: YorvStyle.separator }
        }
    }

    ColumnLayout {
        spacing: 2

        YorvText {
            Layout.alignment: Qt.AlignHCenter
            font: YorvStyle.caption
            color: YorvStyle.secondaryText
            text: StringTable.text(header.stringsFileName, "dateCreatedColumn")
        }
        YorvText {
            objectName: "currentDateCreated"
            Layout.alignment: Qt.AlignHCenter
            font: YorvStyle.subheadline
            text: header.model.currentDateCreated
            opacity: header.redacted ? 0 : 1
            Rectangle { anchors.fill: parent; visible: header.redacted; radius: 3; color: YorvStyle.separator }
        }
    }
}
