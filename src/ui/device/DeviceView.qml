import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Yorv

// The Orbel tab: the picture and kind on the left, the details and the attached network service
// on the right. Read-only: what the view model read when the tab was built.
Item {
    id: view

    required property DeviceViewModel model

    implicitWidth: 800
    implicitHeight: 525

    RowLayout {
        anchors.fill: parent
        spacing: YorvStyle.padding

        DeviceHeaderView {
            Layout.preferredWidth: 250
            Layout.alignment: Qt.AlignTop
            Layout.margins: YorvStyle.padding
            Layout.leftMargin: YorvStyle.padding * 2
            model: view.model
        }

        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            ScrollBar.vertical.policy: ScrollBar.AsNeeded
            contentWidth: availableWidth

            ColumnLayout {
                width: parent.width
                spacing: YorvStyle.padding

                DeviceDetailSection {
                    objectName: "detailsSection"
                    Layout.fillWidth: true
                    Layout.margins: YorvStyle.padding
                    title: "Details"
                    rows: view.model.detailRows
                }
                DeviceDetailSection {
                    objectName: "interfaceSection"
                    Layout.fillWidth: true
                    Layout.leftMargin: YorvStyle.padding
                    Layout.rightMargin: YorvStyle.padding
                    title: "Attached Interface"
                    rows: view.model.interfaceRows
                }
            }
        }
    }
}
