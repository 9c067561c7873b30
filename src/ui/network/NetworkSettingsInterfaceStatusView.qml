import QtQuick
import QtQuick.Layouts
import Yorv

// One interface of the Orbel: its image and name, and its status (a green or red dot and the text),
// under the name when compact (a list row), at the right end otherwise (the detail's header).
RowLayout {
    id: status

    property string interfaceName
    property string statusString
    property string imageName
    property bool isConnected: false
    property bool compact: false
    // On a selected row every text takes the selection's text colour.
    property bool selected: false
    readonly property color textColor: selected ? YorvStyle.selectedText : YorvStyle.primaryText
    readonly property color secondaryTextColor: selected ? YorvStyle.selectedText : YorvStyle.secondaryText
    // Moved just far enough from what it sits on to be seen (compact: a list's row).
    readonly property color dotColor: ControlPalette.distinct(isConnected ? YorvStyle.green : YorvStyle.red,
                                                              YorvStyle.rowSurface(selected, compact))
    readonly property font statusFont: compact ? YorvStyle.caption : YorvStyle.body

    spacing: 8

    // The dot and the status text.
    component StatusLine: RowLayout {
        property alias dotColor: dot.color
        property alias textColor: label.color
        property alias text: label.text
        property alias textFont: label.font

        spacing: 6

        Rectangle {
            id: dot

            Layout.alignment: Qt.AlignVCenter
            implicitWidth: 10
            implicitHeight: 10
            radius: 5
        }
        YorvText {
            id: label

            objectName: "statusText"
        }
    }

    Image {
        Layout.alignment: Qt.AlignVCenter
        Layout.preferredWidth: 25
        Layout.preferredHeight: 25
        Layout.leftMargin: 3
        Layout.rightMargin: 3
        fillMode: Image.PreserveAspectFit
        source: status.imageName.length > 0
                ? "image://icons/" + status.imageName + "?tint=" + encodeURIComponent(String(status.textColor))
                : ""
        sourceSize.width: 50
        sourceSize.height: 50
    }
    // The name takes the room left of the status and elides there: it never widens the row.
    ColumnLayout {
        Layout.alignment: Qt.AlignVCenter
        Layout.fillWidth: true
        spacing: 2

        YorvText {
            objectName: "interfaceName"
            Layout.fillWidth: true
            text: OutsideText.line(status.interfaceName)
            color: status.isConnected ? status.textColor : status.secondaryTextColor
            elide: Text.ElideRight
        }
        StatusLine {
            textColor: status.secondaryTextColor
            visible: status.compact
            dotColor: status.dotColor
            text: status.statusString
            textFont: status.statusFont
        }
    }
    StatusLine {
        textColor: status.secondaryTextColor
        visible: !status.compact
        dotColor: status.dotColor
        text: status.statusString
        textFont: status.statusFont
    }
}
