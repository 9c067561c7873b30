import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Yorv

// The Wi-Fi interface's pane: the Wi-Fi screen, and "All Saved Networks..." (hidden while a join
// runs or the Orbel scans) and the clock button at the top right (always there), which open the
// saved-networks sheet.
ColumnLayout {
    id: pane

    required property NetworksViewModel model
    readonly property alias savedNetworksSheet: sheet
    readonly property NetworkConnectViewModel joinModel: model.connectViewModel

    spacing: 8

    RowLayout {
        Layout.fillWidth: true

        Item { Layout.fillWidth: true }
        ToolButton {
            id: savedNetworksToolButton

            objectName: "savedNetworksToolButton"
            icon.source: "image://icons/clock.arrow.circlepath?tint=" + encodeURIComponent(String(YorvStyle.primaryText))
            icon.color: "transparent"
            display: AbstractButton.IconOnly
            Accessible.name: savedNetworksTip.text // drawn as a symbol only
            onClicked: sheet.open()

            // The keyboard's focus in the kit's ring (the style's own is faint on a dark palette).
            YorvFocusRing {
                anchors.fill: parent
                radius: 3
                visible: savedNetworksToolButton.visualFocus
            }

            // Named after the sheet it opens: the text button below is "All Saved Networks...".
            YorvToolTip {
                id: savedNetworksTip

                visible: savedNetworksToolButton.hovered
                text: StringTable.text("Localizable", "Known Networks")
            }
        }
    }

    WifiNetworksView {
        Layout.fillWidth: true
        model: pane.model
    }

    RowLayout {
        objectName: "savedNetworksRow"
        Layout.fillWidth: true
        Layout.bottomMargin: YorvStyle.padding
        visible: !(pane.joinModel && pane.joinModel.isConnecting) && !pane.model.isScanning

        Item { Layout.fillWidth: true }
        DevicePushButton {
            objectName: "allSavedNetworksButton"
            text: StringTable.text("Localizable", "All Saved Networks...")
            onClicked: sheet.visible ? sheet.close() : sheet.open()
        }
    }

    Popup {
        id: sheet

        objectName: "savedNetworksSheet"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        closePolicy: Popup.CloseOnEscape
        focus: true // for Escape
        padding: YorvStyle.padding
        width: 350 + 2 * padding
        height: 350 + 2 * padding

        PopupName { popup: sheet; name: StringTable.text("Localizable", "Known Networks") }
        PopupClickStop {}

        background: Rectangle {
            color: YorvStyle.palette.window
            radius: YorvStyle.cardRadius
            border.color: YorvStyle.separator
        }

        Loader {
            id: knownNetworks

            anchors.fill: parent
            active: sheet.visible
            Component.onCompleted: setSource("NetworkSettingsKnownNetworkList.qml", { model: pane.model })
        }
        Connections {
            target: knownNetworks.item
            function onDismiss() {
                sheet.close();
            }
        }
    }
}
