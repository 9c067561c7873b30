import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Yorv

// One blocked address: a spinner while its geolocation is looked up; then the map (when the
// record has a location), the address with its IP version, a button that copies a one-line
// summary, and the rows of the record.
ColumnLayout {
    id: root

    required property BlockedIPDetails details
    property bool shown: true

    spacing: 0

    SystemPalette { id: systemPalette; colorGroup: SystemPalette.Active }
    readonly property color secondaryText: Qt.rgba(systemPalette.windowText.r, systemPalette.windowText.g,
                                                   systemPalette.windowText.b, 0.6)

    Item {
        objectName: "lookupSpinner"
        visible: root.details.isLoading
        Layout.fillWidth: true
        Layout.preferredHeight: 350

        BusyIndicator {
            anchors.centerIn: parent
            running: parent.visible && root.shown
        }
    }

    WorldMapItem {
        id: map
        objectName: "detailsMap"
        visible: !root.details.isLoading && root.details.hasLocation
        Layout.fillWidth: true
        Layout.preferredHeight: 225
        latitude: root.details.latitude
        longitude: root.details.longitude
        countryCode: root.details.countryCode
        seaColor: systemPalette.window.hslLightness < 0.5 ? "#1d2a36" : "#d6e6f2"
        landColor: systemPalette.window.hslLightness < 0.5 ? "#3a3a3c" : "#f4f1ea"
        borderColor: systemPalette.window.hslLightness < 0.5 ? "#6e6e73" : "#a0a0a0"
        highlightColor: systemPalette.window.hslLightness < 0.5 ? "#7a5a1e" : "#ffe2a8"
        focus: visible
    }

    ColumnLayout {
        objectName: "detailsBlock"
        visible: !root.details.isLoading
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: 8
        Layout.bottomMargin: 16
        spacing: 6

        Item {
            Layout.fillWidth: true
            implicitHeight: titleColumn.implicitHeight

            Column {
                id: titleColumn
                width: parent.width
                YorvText {
                    objectName: "detailsAddress"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: root.details.ipAddress
                    font.pointSize: 15
                    font.bold: true
                    elide: Text.ElideRight
                    color: systemPalette.windowText
                }
                YorvText {
                    objectName: "detailsSubtitle"
                    width: parent.width
                    bottomPadding: 4
                    horizontalAlignment: Text.AlignHCenter
                    text: root.details.subtitle
                    font.pointSize: 8
                    color: root.secondaryText
                }
            }

            ToolButton {
                objectName: "copyButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                flat: true
                icon.source: "image://icons/square.on.square"
                icon.color: systemPalette.highlight
                display: AbstractButton.IconOnly
                Accessible.name: qsTr("Copy Details")
                onClicked: root.details.copyDetails()

                YorvToolTip {
                    visible: parent.hovered
                    text: qsTr("Copy Details")
                }
            }
        }

        Repeater {
            model: [
                { title: qsTr("Country"), value: root.details.country },
                { title: qsTr("Region"), value: root.details.region },
                { title: qsTr("City"), value: root.details.city },
                { title: qsTr("Timezone"), value: root.details.timezone },
                { title: qsTr("Postal/Zip Code"), value: root.details.postal },
                { title: qsTr("Owner"), value: root.details.owner },
                { title: qsTr("ASN"), value: root.details.asn }
            ]

            ColumnLayout {
                required property var modelData
                required property int index
                Layout.fillWidth: true
                spacing: 2

                Rectangle {
                    visible: index > 0
                    Layout.fillWidth: true
                    Layout.preferredHeight: 1
                    color: systemPalette.mid
                    opacity: 0.5
                }
                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 2
                    Layout.bottomMargin: 2
                    YorvText {
                        text: modelData.title
                        color: systemPalette.windowText
                    }
                    YorvText {
                        objectName: "detailsValue" + index
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignRight
                        text: modelData.value !== "" ? modelData.value : "—"
                        elide: Text.ElideRight
                        color: modelData.value !== "" ? systemPalette.windowText : root.secondaryText
                    }
                }
            }
        }
    }

    // Each opening starts from the opening view.
    onShownChanged: if (shown) map.resetView()
}
