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
    readonly property string statusText: service.isConnected ? "Connected"
                                         : service.isEnabled ? "Not Connected" : "Inactive"

    spacing: 8

    component StatusLine: RowLayout {
        spacing: 6

        Rectangle {
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: 10
            implicitHeight: 10
            radius: 5
            color: status.service.isConnected ? YorvStyle.green
                   : status.service.isEnabled ? YorvStyle.red : "gray"
        }
        YorvText {
            objectName: "statusText"
            text: StringTable.text("Localizable", status.statusText)
            font: status.compact ? YorvStyle.caption : YorvStyle.body
            color: YorvStyle.secondaryText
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
        source: "image://icons/" + name + "?tint=" + encodeURIComponent(String(YorvStyle.primaryText))
        sourceSize.width: 40
        sourceSize.height: 40
    }
    ColumnLayout {
        Layout.alignment: Qt.AlignVCenter
        Layout.fillWidth: status.compact
        spacing: 2

        YorvText {
            objectName: "serviceName"
            Layout.fillWidth: true
            text: status.service.interfaceName || ""
            color: status.service.isConnected ? YorvStyle.primaryText : YorvStyle.secondaryText
            maximumLineCount: 1
            elide: Text.ElideRight
        }
        StatusLine {
            visible: status.compact
        }
    }
    Item {
        Layout.fillWidth: !status.compact
    }
    StatusLine {
        visible: !status.compact
    }
}
