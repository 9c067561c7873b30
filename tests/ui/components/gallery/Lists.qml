import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Yorv

// Cards, lists, cells and settings rows.
Item {
    width: 420
    // Fixed: the rows settle their heights over a few frames, and the picture must not follow them.
    height: 538

    ColumnLayout {
        id: column

        x: 16
        y: 16
        width: parent.width - 32
        spacing: 6

        YorvDataListHeader { Layout.fillWidth: true; text: "Device" }
        YorvDataList {
            Layout.fillWidth: true
            addRowPadding: true

            YorvDataCell { title: "Model"; value: "Orbel Gateway" }
            YorvDataCell { title: "Serial Number"; value: "YT-2048-7781"; style: YorvDataCellStyle.Secondary }
            YorvDataCell { title: "Router Address"; value: null }
            YorvDataCell { title: "Software"; value: "4.2.1"; didCopy: true }
            YorvStatusCell { title: "Haverel"; value: "Connected"; on: true }
            YorvStatusCell { title: "Internet"; value: "No Access"; on: false }
        }

        YorvDataListHeader { Layout.fillWidth: true; text: "General" }
        YorvDataList {
            Layout.fillWidth: true
            addRowPadding: true

            YorvSettingsToggle { title: "Launch at Login"; isOn: true }
            YorvSettingsToggle {
                title: "Manage Wi-Fi"
                description: "Turn this computer's Wi-Fi off while the Orbel carries the traffic."
                isOn: false
            }
            YorvSettingsItem {
                enabled: false
                title: "Disabled Row"
                description: "Greyed out from outside."
                YorvButton { title: "Check" }
            }
        }

        YorvCard {
            Layout.fillWidth: true
            addPadding: true

            YorvText { text: "A card with padding"; Layout.fillWidth: true }
        }
    }
}
