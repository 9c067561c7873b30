import QtQuick
import QtQuick.Layouts
import Yorv

// The Ethernet interface's option: whether the menu lists Wi-Fi networks while the Orbel's Ethernet
// uplink is connected. It starts from the stored choice and stores each change at once.
ColumnLayout {
    id: pane

    required property NetworksViewModel model
    property bool showWifiNetworksWhenEthernetConnected: model.showWifiNetworksWhenEthernetConnected()

    spacing: 8

    YorvDataListHeader {
        Layout.fillWidth: true
        text: "Options"
    }
    YorvDataList {
        Layout.fillWidth: true
        addRowPadding: true

        YorvSettingsToggle {
            objectName: "showWifiToggle"
            title: "Show Wi-Fi networks when connected to Ethernet"
            description: ""
            isOn: pane.showWifiNetworksWhenEthernetConnected
            onToggled: on => {
                pane.showWifiNetworksWhenEthernetConnected = on;
                pane.model.setShowWifiNetworksWhenEthernetConnected(on);
            }
        }
    }
}
