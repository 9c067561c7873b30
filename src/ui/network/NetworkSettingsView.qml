pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Yorv

// The Networks tab: the Orbel's interfaces ("Connected", "Disconnected") in a 250 px list beside
// the detail of the selected one. Showing the tab selects the first connected interface, else the
// first disconnected one; so does a selection that becomes none.
RowLayout {
    id: view

    required property NetworksViewModel model
    readonly property var selected: model.selectedInterface

    spacing: YorvStyle.padding

    Component.onCompleted: if (visible) model.selectFirstInterface()
    onVisibleChanged: if (visible) model.selectFirstInterface()
    // A selection that becomes none (its interface is gone) falls back to the first interface.
    Connections {
        target: view.model
        function onSelectedInterfaceChanged() {
            if (!view.model.hasSelectedInterface
                    && view.model.connectedInterfaces.count + view.model.disconnectedInterfaces.count > 0)
                view.model.selectFirstInterface();
        }
    }

    Rectangle {
        objectName: "interfaceList"
        Layout.preferredWidth: 250
        Layout.fillHeight: true
        Layout.leftMargin: YorvStyle.padding
        Layout.topMargin: YorvStyle.padding
        Layout.bottomMargin: YorvStyle.padding
        radius: YorvStyle.cardRadius
        color: YorvStyle.textBackground
        clip: true

        // One Tab stop: the arrow keys choose the interface.
        YorvKeyboardList {
            id: interfaceKeys

            objectName: "interfaceKeys"
            anchors.fill: parent
            selectionFollowsCurrent: true
            Accessible.name: qsTr("Interfaces")
            onActivated: row => view.model.selectInterface(row.interfaceValue)
        }

        ColumnLayout {
            id: interfaceRows

            anchors.fill: parent
            anchors.margins: 6
            spacing: 2

            Repeater {
                model: [
                    { title: "Connected", rows: view.model.connectedInterfaces },
                    { title: "Disconnected", rows: view.model.disconnectedInterfaces }
                ]

                ColumnLayout {
                    id: section

                    required property var modelData

                    objectName: "section:" + modelData.title
                    Layout.fillWidth: true
                    visible: modelData.rows.count > 0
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
                        model: section.modelData.rows

                        Rectangle {
                            id: interfaceRow

                            required property int type
                            required property string interfaceName
                            required property string imageName
                            required property bool connected
                            required property string statusString
                            required property var interfaceValue
                            readonly property bool selected: view.selected.type === type
                            readonly property bool keyboardRow: true

                            objectName: "interface:" + interfaceName
                            Accessible.role: Accessible.ListItem
                            Accessible.name: OutsideText.line(interfaceName) + ", " + statusString
                            Layout.fillWidth: true
                            implicitHeight: rowContent.implicitHeight + 8
                            radius: 5
                            color: selected ? YorvStyle.accent : "transparent"

                            NetworkSettingsInterfaceStatusView {
                                id: rowContent

                                anchors.fill: parent
                                anchors.leftMargin: 4
                                anchors.rightMargin: 4
                                interfaceName: interfaceRow.interfaceName
                                imageName: interfaceRow.imageName
                                statusString: interfaceRow.statusString
                                isConnected: interfaceRow.connected
                                compact: true
                                selected: interfaceRow.selected
                            }
                            TapHandler {
                                onTapped: view.model.selectInterface(interfaceRow.interfaceValue)
                            }
                            YorvFocusRing {
                                anchors.fill: parent
                                radius: parent.radius
                                surface: YorvStyle.textBackground
                                visible: interfaceKeys.showsFocus(interfaceRow)
                            }
                        }
                    }
                }
            }
            Item {
                Layout.fillHeight: true
            }
        }
    }

    NetworkSettingsDetailView {
        objectName: "detail"
        Layout.fillWidth: true
        Layout.fillHeight: true
        model: view.model
    }
}
