pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Yorv

// The Wi-Fi networks by category: "Connected", "Known", "Available" and "Available - Weak Signal",
// each a header over a card of rows, an empty category left out (so no networks: nothing at all).
// A click selects the row's network in the model; Disconnect leaves the joined network; Forget asks
// first, as the saved-networks sheet does.
Item {
    id: list

    required property NetworksViewModel model
    readonly property bool isHovering: hover.hovered
    readonly property bool hasNetworks: model.connectedNetworks.count + model.knownNetworksList.count
                                        + model.availableNetworks.count + model.weakNetworks.count > 0

    implicitWidth: sections.implicitWidth
    implicitHeight: sections.implicitHeight

    HoverHandler {
        id: hover
    }

    // One Tab stop over every category, laid over them (none without a network): the arrow keys
    // move among the rows, Space or Return joins (as a click does), the menu key opens a row's menu.
    YorvKeyboardList {
        id: rowKeys

        objectName: "networkKeys"
        anchors.fill: parent
        rowsRoot: sections
        activeFocusOnTab: list.hasNetworks
        Accessible.name: qsTr("Wi-Fi networks")
        onActivated: row => row.clicked()
        onMenuRequested: row => row.popupMenu()
    }

    // A click re-sorts the rows (a join moves its network up): the second click of a double-click
    // acts on no row.
    RepeatedClickFilter {
        id: clicks
    }

    ColumnLayout {
        id: sections

        width: list.width
        spacing: 8

        Repeater {
            model: [
                { title: "Connected", networks: list.model.connectedNetworks },
                { title: "Known", networks: list.model.knownNetworksList },
                { title: "Available", networks: list.model.availableNetworks },
                { title: "Available - Weak Signal", networks: list.model.weakNetworks }
            ]

            ColumnLayout {
                id: section

                required property var modelData
                readonly property WifiNetworkListModel networks: modelData.networks

                objectName: "section:" + modelData.title
                Layout.fillWidth: true
                visible: networks.count > 0
                spacing: 4

                YorvDataListHeader {
                    Layout.fillWidth: true
                    text: section.modelData.title
                }
                // The rows on a card with a divider between each two (a plain column: the list may
                // hold a few hundred networks, and rows come and go with every scan).
                YorvCard {
                    Layout.fillWidth: true
                    Layout.bottomMargin: YorvStyle.padding

                    Column {
                        Layout.fillWidth: true

                        Repeater {
                            model: section.networks

                            NetworkItem {
                                required property int index
                                required property var network
                                required property string ssid
                                required displayName
                                required iconName
                                required signalText
                                required isConnected
                                required isSaved
                                required isSecured

                                objectName: "row:" + ssid
                                width: section.width
                                height: Math.max(implicitHeight, YorvStyle.defaultMinListRowHeight)
                                listIsHovering: list.isHovering
                                showsFocus: rowKeys.showsFocus(this)
                                clickFilter: clicks
                                onClicked: list.model.selectNetwork(network)
                                onDisconnectRequested: list.model.disconnect()
                                onForgetRequested: forgetAlert.ask(network, ssid)

                                Rectangle {
                                    x: YorvStyle.padding
                                    y: parent.height - 1
                                    width: parent.width - x
                                    height: 1
                                    color: YorvStyle.separator
                                    visible: section.networks !== null && parent.index < section.networks.count - 1
                                }
                            }
                        }
                    }
                }
            }
        }

    }

    ForgetNetworkAlert {
        id: forgetAlert

        objectName: "forgetAlert"
        onConfirmed: network => list.model.forgetNetwork(network)
    }
}
