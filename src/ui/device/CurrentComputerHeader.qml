import QtQuick
import QtQuick.Layouts
import Yorv

// This computer's device user: the symbol of this computer's kind, its name and operating system,
// and when it was created. Until the first load ends the whole row is redacted: each text, the
// "Created" label too, is drawn as a placeholder bar in its place (the text itself transparent, so
// the bar keeps the text's line height), and the symbol's disc is empty.
RowLayout {
    id: header

    required property ComputersViewModel model
    property string stringsFileName: "Computers"
    readonly property bool redacted: model.isFirstLoad

    spacing: YorvStyle.padding

    component RedactableText: YorvText {
        id: redactable

        property bool redacted: false
        property real placeholderWidth: 120
        property color textColor: YorvStyle.primaryText

        color: redactable.redacted ? "transparent" : textColor
        elide: Text.ElideRight

        Rectangle {
            objectName: "placeholder"
            visible: redactable.redacted
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(redactable.placeholderWidth, redactable.width)
            height: redactable.font.pixelSize
            radius: 3
            color: Qt.rgba(YorvStyle.secondaryText.r, YorvStyle.secondaryText.g, YorvStyle.secondaryText.b, 0.25)
        }
    }

    Rectangle {
        Layout.preferredWidth: 40
        Layout.preferredHeight: 40
        radius: 20
        color: Qt.rgba(YorvStyle.secondaryText.r, YorvStyle.secondaryText.g, YorvStyle.secondaryText.b, 0.15)

        DeviceSymbol {
            objectName: "computerSymbol"
            anchors.fill: parent
            anchors.margins: 5
            visible: !header.redacted
            name: header.model.computerSymbol
            color: YorvStyle.primaryText
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2

        RedactableText {
            redacted: header.redacted
            objectName: "currentName"
            Layout.fillWidth: true
            font: YorvStyle.headline
            placeholderWidth: 180
            text: OutsideText.line(header.model.currentName)
        }
        RedactableText {
            redacted: header.redacted
            objectName: "currentOperatingSystem"
            Layout.fillWidth: true
            font: YorvStyle.subheadline
            text: OutsideText.line(header.model.currentOperatingSystem)
        }
    }

    ColumnLayout {
        spacing: 2

        RedactableText {
            redacted: header.redacted
            objectName: "dateCreatedLabel"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: redacted ? placeholderWidth : implicitWidth
            font: YorvStyle.caption
            placeholderWidth: 45
            textColor: YorvStyle.secondaryText
            text: StringTable.text(header.stringsFileName, "dateCreatedColumn")
        }
        RedactableText {
            redacted: header.redacted
            objectName: "currentDateCreated"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: redacted ? placeholderWidth : implicitWidth
            font: YorvStyle.subheadline
            placeholderWidth: 70
            text: header.model.currentDateCreated
        }
    }
}
