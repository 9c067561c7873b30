pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Yorv

// A titled list of read-only values: rows of {title, data}, data absent for "No Data".
ColumnLayout {
    id: section

    property string title
    property var rows: []

    spacing: 4

    YorvDataListHeader {
        Layout.fillWidth: true
        text: section.title
    }
    YorvDataList {
        Layout.fillWidth: true
        addRowPadding: true

        Repeater {
            model: section.rows

            YorvDataCell {
                required property var modelData

                Layout.fillWidth: true
                title: modelData.title
                value: modelData.data === undefined ? null : modelData.data
                style: YorvDataCellStyle.Secondary
            }
        }
    }
}
