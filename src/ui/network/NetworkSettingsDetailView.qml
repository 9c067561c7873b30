import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Yorv

// The selected interface: "Status" with its header row and its addresses (only those it has), then
// the pane of its kind: the Wi-Fi screen, the Ethernet options, or nothing for Haverel.
ScrollView {
    id: detail

    required property NetworksViewModel model
    readonly property var shown: model.selectedInterface
    readonly property bool hasInterface: shown.type !== undefined

    contentWidth: availableWidth

    ColumnLayout {
        width: detail.availableWidth
        spacing: 8
        visible: detail.hasInterface

        YorvDataListHeader {
            Layout.fillWidth: true
            Layout.topMargin: YorvStyle.padding
            Layout.rightMargin: YorvStyle.padding
            text: "Status"
        }
        YorvCard {
            Layout.fillWidth: true
            Layout.rightMargin: YorvStyle.padding
            addPadding: true

            NetworkSettingsInterfaceStatusView {
                objectName: "statusHeader"
                Layout.fillWidth: true
                interfaceName: detail.shown.interfaceName || ""
                imageName: detail.shown.imageName || ""
                isConnected: detail.shown.connected === true
                statusString: detail.shown.connected === true ? "Connected" : "Not Connected"
                compact: false
            }
        }
        YorvDataList {
            objectName: "addresses"
            Layout.fillWidth: true
            Layout.rightMargin: YorvStyle.padding
            addRowPadding: true

            Repeater {
                model: detail.shown.addressRows || []

                YorvDataCell {
                    required property var modelData

                    objectName: "address:" + modelData.title
                    title: modelData.title
                    value: modelData.value
                    style: YorvDataCellStyle.Secondary
                }
            }
        }
        Loader {
            id: pane

            // A new pane for each kind of interface shown (the Ethernet pane reads its option anew).
            readonly property string kind: detail.shown.kind || ""

            function load() {
                if (kind === "wifi")
                    setSource("NetworkSettingsWifiInterfaceView.qml", { model: detail.model });
                else if (kind === "ethernet")
                    setSource("NetworkSettingsEthernetInterfaceView.qml", { model: detail.model });
                else
                    source = "";
            }

            objectName: "pane"
            Layout.fillWidth: true
            Layout.rightMargin: YorvStyle.padding
            onKindChanged: load()
            Component.onCompleted: load()
        }
    }
}
