import QtQuick
import QtQuick.Layouts
import Yorv

// The text field styles and their label.
Item {
    width: 360
    height: column.implicitHeight + 32

    ColumnLayout {
        id: column

        x: 16
        y: 16
        width: parent.width - 32
        spacing: 6

        YorvTextFieldLabel { Layout.fillWidth: true; text: "Email Address" }
        YorvTextFieldStyle { Layout.fillWidth: true; text: "user@example.com" }
        YorvTextFieldLabel { Layout.fillWidth: true; text: "Password" }
        YorvTextFieldStyle { Layout.fillWidth: true; placeholderText: "Required" }
        YorvTextFieldLabel { Layout.fillWidth: true; text: "Code" }
        YorvMFATextFieldStyle { Layout.fillWidth: true; text: "123456" }
        YorvTextFieldLabel {
            Layout.fillWidth: true
            text: "A long label wraps within the offered width and stays aligned to the left edge."
        }
    }
}
