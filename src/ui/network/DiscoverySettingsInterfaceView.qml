import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Yorv

// The selected network service: its status, its router and local addresses, whether discovery may
// look for an Orbel on it, and buttons to list the services again and to turn the service on or
// off (after a confirmation; disabled until the services have been listed again).
ColumnLayout {
    id: pane

    required property DiscoverySettingsViewModel model
    readonly property var service: model.selectedInterface
    readonly property alias confirmation: confirmation

    spacing: 8

    YorvCard {
        Layout.fillWidth: true
        addPadding: true

        DiscoverySettingsInterfaceStatusView {
            objectName: "statusHeader"
            Layout.fillWidth: true
            service: pane.service
            compact: false
        }
    }
    YorvDataList {
        Layout.fillWidth: true
        addRowPadding: true

        YorvDataCell {
            objectName: "routerIp"
            title: "Router IP"
            value: pane.service.routerIp || "N/A"
            style: YorvDataCellStyle.Secondary
        }
        YorvDataCell {
            objectName: "localIp"
            title: "Local IP"
            value: pane.service.ipAddress || "N/A"
            style: YorvDataCellStyle.Secondary
        }
    }
    YorvDataList {
        Layout.fillWidth: true
        addRowPadding: true

        YorvSettingsToggle {
            objectName: "scanToggle"
            title: "Automatically scan this interface"
            description: "Allow Yorv to automatically look for Orbels on this interface. You can still manually connect using this interface from the tray menu when disabled."
            isOn: pane.model.shouldScan
            onToggled: on => pane.model.shouldScan = on
        }
    }
    YorvText {
        objectName: "switchError"
        Layout.fillWidth: true
        visible: pane.model.hasError
        color: YorvStyle.red
        wrapMode: Text.Wrap
        text: pane.model.errorMessage
    }
    Item {
        Layout.fillHeight: true
    }
    RowLayout {
        Layout.fillWidth: true

        DevicePushButton {
            objectName: "refreshButton"
            Layout.preferredWidth: 36
            Accessible.name: "Refresh" // drawn as a symbol only
            symbol: "arrow.counterclockwise"
            onClicked: pane.model.refreshInterfaces()
        }
        Item { Layout.fillWidth: true }
        DevicePushButton {
            objectName: "switchButton"
            enabled: !pane.model.isSwitching
            text: StringTable.text("Localizable", pane.service.isEnabled ? "Make Inactive..." : "Make Active...")
            onClicked: confirmation.ask(!pane.service.isEnabled)
        }
    }

    // The confirmation of a switch; Cancel is the default.
    Dialog {
        id: confirmation

        property bool enabling: false

        PopupName {
            popup: confirmation
            name: StringTable.text("Localizable", confirmation.enabling ? "Make Active" : "Make Inactive")
        }
        PopupClickStop {}

        function ask(enabling) {
            confirmation.enabling = enabling;
            open();
            confirmCancel.forceActiveFocus();
        }

        objectName: "switchConfirmation"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        closePolicy: Popup.CloseOnEscape
        width: 340

        header: YorvText {
            padding: YorvStyle.padding
            font: YorvStyle.headline
            wrapMode: Text.Wrap
            text: StringTable.text("Localizable", confirmation.enabling ? "Make Active" : "Make Inactive")
        }

        YorvText {
            objectName: "message"
            width: confirmation.availableWidth
            wrapMode: Text.Wrap
            text: confirmation.enabling
                  ? StringTable.format("Localizable", "Turn on the network connection \"%@\"?",
                                       "Turn on the network connection \"%1\"?", OutsideText.line(pane.service.interfaceName || ""))
                  : StringTable.format("Localizable",
                                       "Turn off the network connection \"%@\"? This computer may lose its connection to the Orbel.",
                                       "Turn off the network connection \"%1\"? This computer may lose its connection to the Orbel.",
                                       OutsideText.line(pane.service.interfaceName || ""))
        }

        footer: Item {
            implicitHeight: confirmButtons.implicitHeight + 2 * YorvStyle.padding

            Row {
                id: confirmButtons

                anchors.right: parent.right
                anchors.rightMargin: YorvStyle.padding
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8

                DevicePushButton {
                    id: confirmCancel

                    objectName: "confirmCancel"
                    text: CommonStrings.cancel
                    highlighted: true
                    onClicked: confirmation.close()
                }
                DevicePushButton {
                    objectName: "confirmSwitch"
                    text: StringTable.text("Localizable", confirmation.enabling ? "Make Active" : "Make Inactive")
                    onClicked: {
                        confirmation.close();
                        pane.model.setSelectedInterfaceEnabled(confirmation.enabling);
                    }
                }
            }
        }
    }
}
