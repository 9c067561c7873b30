import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Yorv

// The Wi-Fi screen: the network list with the scanning indicator below it (or, with no network and
// no scan, a line that says so), or the progress of a join that runs without the sheet; and the
// connect sheet for an unsaved secured network.
ColumnLayout {
    id: view

    required property NetworksViewModel model
    readonly property NetworkConnectViewModel joinModel: view.model.connectViewModel
    readonly property bool showsJoinProgress: joinModel !== null && joinModel.isConnecting
                                              && !controller.connectModalOpen
    readonly property bool hasNetworks: model.connectedNetworks.count + model.knownNetworksList.count
                                        + model.availableNetworks.count + model.weakNetworks.count > 0
    readonly property alias controller: controller
    readonly property alias sheet: sheet

    spacing: 0

    WifiNetworksController {
        id: controller

        model: view.model
    }

    NetworkConnectingView {
        objectName: "joinProgress"
        Layout.fillWidth: true
        Layout.topMargin: 24
        Layout.preferredHeight: 140
        visible: view.showsJoinProgress
        ssid: view.joinModel ? view.joinModel.ssid : ""
    }

    WifiNetworkList {
        objectName: "networkList"
        Layout.fillWidth: true
        visible: !view.showsJoinProgress
        model: view.model
    }

    NetworkScanningView {
        objectName: "scanningView"
        Layout.fillWidth: true
        Layout.topMargin: YorvStyle.padding
        Layout.bottomMargin: YorvStyle.padding
        Layout.preferredHeight: 100
        visible: !view.showsJoinProgress && view.model.isScanning
    }

    YorvText {
        objectName: "noNetworksText"
        Layout.fillWidth: true
        Layout.topMargin: YorvStyle.padding
        Layout.bottomMargin: YorvStyle.padding
        visible: !view.showsJoinProgress && !view.model.isScanning && !view.hasNetworks
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        color: YorvStyle.secondaryText
        text: StringTable.text("Localizable", "No Visible Networks")
    }

    Popup {
        id: sheet

        objectName: "connectSheet"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        closePolicy: Popup.NoAutoClose
        padding: 0
        focus: true // handed to the password field
        visible: controller.connectModalOpen

        // As the Wi-Fi password window is titled.
        PopupName { popup: sheet; name: CommonStrings.connect }
        PopupClickStop {}

        background: Rectangle {
            color: YorvStyle.palette.window
            radius: YorvStyle.cardRadius
            border.color: YorvStyle.separator
        }

        Loader {
            id: sheetContent

            objectName: "sheetContent"
            focus: true
            active: controller.sheetModel !== null
            Component.onCompleted: setSource("NetworkConnectView.qml",
                                             { model: Qt.binding(() => controller.sheetModel) })
        }
        Connections {
            target: sheetContent.item
            function onCancel() {
                controller.cancelSheet();
            }
        }
    }
}
