pragma ComponentBehavior: Bound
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

    LoadingOverlay {
        objectName: "lookupSpinner"
        visible: root.details.isLoading && root.shown
        Layout.fillWidth: true
        Layout.preferredHeight: 350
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
        seaColor: YorvStyle.dark ? "#1d2a36" : "#d6e6f2"
        landColor: YorvStyle.dark ? "#3a3a3c" : "#f4f1ea"
        borderColor: YorvStyle.dark ? "#6e6e73" : "#a0a0a0"
        highlightColor: YorvStyle.dark ? "#7a5a1e" : "#ffe2a8"
        focus: map.visible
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
                    font: YorvStyle.title2
                    elide: Text.ElideRight
                    color: YorvStyle.primaryText
                }
                YorvText {
                    objectName: "detailsSubtitle"
                    width: parent.width
                    bottomPadding: 4
                    horizontalAlignment: Text.AlignHCenter
                    text: root.details.subtitle
                    font: YorvStyle.caption
                    color: YorvStyle.secondaryText
                }
            }

            ToolButton {
                id: copyButton
                objectName: "copyButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                flat: true
                icon.source: "image://icons/square.on.square"
                icon.color: YorvStyle.accent
                display: AbstractButton.IconOnly
                Accessible.name: qsTr("Copy Details")
                onClicked: root.details.copyDetails()

                YorvToolTip {
                    visible: copyButton.hovered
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
                id: detailRow
                required property var modelData
                required property int index
                Layout.fillWidth: true
                spacing: 2

                Rectangle {
                    visible: detailRow.index > 0
                    Layout.fillWidth: true
                    Layout.preferredHeight: 1
                    color: YorvStyle.separator
                }
                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 2
                    Layout.bottomMargin: 2
                    YorvText {
                        text: detailRow.modelData.title
                        font: YorvStyle.body
                        color: YorvStyle.primaryText
                    }
                    YorvText {
                        objectName: "detailsValue" + detailRow.index
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignRight
                        text: detailRow.modelData.value !== "" ? detailRow.modelData.value : "—"
                        elide: Text.ElideRight
                        font: YorvStyle.body
                        color: detailRow.modelData.value !== "" ? YorvStyle.primaryText : YorvStyle.secondaryText
                    }
                }
            }
        }
    }

    // Each opening starts from the opening view.
    onShownChanged: if (shown) map.resetView()
}
