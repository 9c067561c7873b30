import QtQuick
import QtQuick.Layouts
import Yorv

// Outside text as the kit shows it: as it is, never as markup.
Item {
    width: 420
    height: column.implicitHeight + 32

    ColumnLayout {
        id: column

        x: 16
        y: 16
        width: parent.width - 32
        spacing: 6

        YorvDataList {
            Layout.fillWidth: true
            addRowPadding: true

            YorvDataCell { title: "<b>x</b>"; value: "<b>x</b>" }
            YorvDataCell { title: "Image"; value: "<img src=http://127.0.0.1:9/x>" }
            YorvDataCell { title: "a&b"; value: "%1%2" }
            YorvDataCell { title: "\u202Eevil"; value: "" }
            YorvStatusCell { title: "Long"; value: "W".repeat(10000); on: true }
        }
        YorvText { Layout.fillWidth: true; text: "W ".repeat(200); wrapMode: Text.Wrap; maximumLineCount: 3; elide: Text.ElideRight }
        YorvButton { Layout.fillWidth: true; title: "<i>not italic</i>" }
    }
}
