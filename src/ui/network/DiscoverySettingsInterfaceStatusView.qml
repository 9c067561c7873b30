import QtQuick
import QtQuick.Layouts
import Yorv

// One network service of the computer: its symbol and name, and its status ("Connected" green with
// a router, "Not Connected" red when on without one, "Inactive" grey when off), under the name when
// compact (a list row), at the right end otherwise.
RowLayout {
    id: status

    // A service row of the Discovery view model (interfaceName, isEnabled, isConnected, symbol).
    property var service: ({})
    property bool compact: false
    // On a selected row every text takes the selection's text colour.
    property bool selected: false
    readonly property color textColor: selected ? YorvStyle.selectedText : YorvStyle.primaryText
    readonly property color secondaryTextColor: selected ? YorvStyle.selectedText : YorvStyle.secondaryText
    readonly property string statusText: service.isConnected ? "Connected"
                                         : service.isEnabled ? "Not Connected" : "Inactive"
    // Moved just far enough from what it sits on to be seen (compact: a list's row).
    readonly property color dotColor: ControlPalette.distinct(
        service.isConnected ? YorvStyle.green : service.isEnabled ? YorvStyle.red : "gray",
        YorvStyle.rowSurface(selected, compact))
    readonly property string statusLabel: StringTable.text("Localizable", statusText)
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
        objectName: "symbol"
        readonly property string name: status.service.symbol || "network"
        Layout.alignment: Qt.AlignVCenter
        Layout.preferredWidth: 20
        Layout.preferredHeight: 20
        Layout.rightMargin: 1
        fillMode: Image.PreserveAspectFit
        source: "image://icons/" + name + "?tint=" + encodeURIComponent(String(status.textColor))
        sourceSize.width: 40
        sourceSize.height: 40
    }
    // The name takes the room left of the status and elides there: it never widens the row.
    ColumnLayout {
        Layout.alignment: Qt.AlignVCenter
        Layout.fillWidth: true
        spacing: 2

        YorvText {
            objectName: "serviceName"
            Layout.fillWidth: true
            text: OutsideText.line(status.service.interfaceName || "")
            color: status.service.isConnected ? status.textColor : status.secondaryTextColor
            maximumLineCount: 1
            elide: Text.ElideRight
        }
        StatusLine {
            textColor: status.secondaryTextColor
            visible: status.compact
            dotColor: status.dotColor
            text: status.statusLabel
            textFont: status.statusFont
        }
    }
    StatusLine {
        textColor: status.secondaryTextColor
        visible: !status.compact
        dotColor: status.dotColor
        text: status.statusLabel
        textFont: status.statusFont
    }
}
