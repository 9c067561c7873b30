pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Yorv

// The Discovery tab: the computer's network services ("Connected", "Not Connected", "Inactive",
// each heading shown while its section has services) in a 250 px list beside the selected service's details, or "No Interface Selected".
// Each time it is shown the services are listed again.
RowLayout {
    id: view

    required property DiscoverySettingsViewModel model

    spacing: YorvStyle.padding

    Component.onCompleted: if (visible) model.refreshInterfaces()
    onVisibleChanged: if (visible) model.refreshInterfaces()

    Rectangle {
        objectName: "serviceList"
        Layout.preferredWidth: 250
        Layout.fillHeight: true
        Layout.leftMargin: YorvStyle.padding
        Layout.topMargin: YorvStyle.padding
        Layout.bottomMargin: YorvStyle.padding
        radius: YorvStyle.cardRadius
        color: YorvStyle.textBackground
        clip: true

        // One Tab stop: the arrow keys choose the service.
        YorvKeyboardList {
            id: serviceKeys

            objectName: "serviceKeys"
            anchors.fill: parent
            rowsRoot: listScroll
            selectionFollowsCurrent: true
            Accessible.name: qsTr("Network services")
            onActivated: row => view.model.selectService(row.modelData.index)
        }

        ScrollView {
            id: listScroll

            anchors.fill: parent
            anchors.margins: 6
            contentWidth: availableWidth

            ColumnLayout {
                width: listScroll.availableWidth
                spacing: 2

                Repeater {
                    model: [
                        { title: "Connected", services: view.model.connectedServices },
                        { title: "Not Connected", services: view.model.notConnectedServices },
                        { title: "Inactive", services: view.model.inactiveServices }
                    ]

                    ColumnLayout {
                        id: section

                        required property var modelData

                        objectName: "section:" + modelData.title
                        Layout.fillWidth: true
                        // A section without services shows no heading either.
                        visible: modelData.services.length > 0
                        spacing: 2

                        YorvText {
                            Layout.fillWidth: true
                            Layout.topMargin: 4
                            leftPadding: 6
                            font: YorvStyle.caption
                            color: YorvStyle.secondaryText
                            text: StringTable.text("Localizable", section.modelData.title)
                        }
                        Repeater {
                            model: section.modelData.services

                            Rectangle {
                                id: serviceRow

                                required property var modelData
                                readonly property bool selected: view.model.selectedIndex === modelData.index
                                readonly property bool keyboardRow: true

                                objectName: "service:" + modelData.interfaceName
                                Accessible.role: Accessible.ListItem
                                Accessible.name: OutsideText.line(modelData.interfaceName || "") + ", " + rowContent.statusLabel
                                Layout.fillWidth: true
                                implicitHeight: rowContent.implicitHeight + 8
                                radius: 5
                                color: selected ? YorvStyle.accent : "transparent"

                                DiscoverySettingsInterfaceStatusView {
                                    id: rowContent

                                    anchors.fill: parent
                                    anchors.leftMargin: 4
                                    anchors.rightMargin: 4
                                    service: serviceRow.modelData
                                    compact: true
                                    selected: serviceRow.selected
                                }
                                TapHandler {
                                    onTapped: view.model.selectService(serviceRow.modelData.index)
                                }
                                YorvFocusRing {
                                    anchors.fill: parent
                                    radius: parent.radius
                                    surface: YorvStyle.textBackground
                                    visible: serviceKeys.showsFocus(serviceRow)
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    DiscoverySettingsInterfaceView {
        objectName: "detail"
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.topMargin: YorvStyle.padding
        Layout.rightMargin: YorvStyle.padding
        Layout.bottomMargin: YorvStyle.padding
        visible: view.model.hasSelection
        model: view.model
    }

    YorvText {
        objectName: "noSelection"
        Layout.fillWidth: true
        Layout.fillHeight: true
        visible: !view.model.hasSelection
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        text: StringTable.text("Localizable", "No Interface Selected")
    }
}
