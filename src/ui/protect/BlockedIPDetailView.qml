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

    spacing: 0

    LoadingOverlay {
        objectName: "lookupSpinner"
        visible: root.details.isLoading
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

        // The address and subtitle centred in the full width, clear of the copy button at the right.
        Item {
            Layout.fillWidth: true
            implicitHeight: titleColumn.implicitHeight

            Column {
                id: titleColumn
                x: copyButton.width
                width: Math.max(0, parent.width - 2 * copyButton.width)
                YorvText {
                    objectName: "detailsAddress"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: OutsideText.line(root.details.ipAddress)
                    font: YorvStyle.title2
                    elide: Text.ElideRight
                    color: YorvStyle.primaryText
                }
                YorvText {
                    objectName: "detailsSubtitle"
                    width: parent.width
                    bottomPadding: 4
                    horizontalAlignment: Text.AlignHCenter
                    text: OutsideText.line(root.details.subtitle)
                    elide: Text.ElideRight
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
                icon.color: YorvStyle.accentSymbol
                display: AbstractButton.IconOnly
                Accessible.name: qsTr("Copy Details")
                onClicked: root.details.copyDetails()

                YorvToolTip {
                    visible: copyButton.hovered
                    text: qsTr("Copy Details")
                }
            }
        }

        // The record's rows: the kit's data cells, "No Data" where the record has no value, a click
        // on a value copies it.
        Divided {
            objectName: "detailsRows"
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
            Layout.topMargin: 2
            Layout.bottomMargin: 2
            dividerPadding: 0
            rowMinimumHeight: 24

            Repeater {
                model: [
                    { title: "Country", value: root.details.country },
                    { title: "Region", value: root.details.region },
                    { title: "City", value: root.details.city },
                    { title: "Timezone", value: root.details.timezone },
                    { title: "Postal/Zip Code", value: root.details.postal },
                    { title: "Owner", value: root.details.owner },
                    { title: "ASN", value: root.details.asn }
                ]

                YorvDataCell {
                    required property var modelData
                    required property int index
                    objectName: "detailsRow" + index
                    title: modelData.title
                    value: modelData.value !== "" ? modelData.value : null
                }
            }
        }
    }
}
