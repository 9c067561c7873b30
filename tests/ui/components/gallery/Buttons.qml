import QtQuick
import QtQuick.Layouts
import Yorv

// The kit's buttons in each style and state.
Item {
    width: 360
    height: column.implicitHeight + 32

    ColumnLayout {
        id: column

        x: 16
        y: 16
        width: parent.width - 32
        spacing: 8

        YorvButton { Layout.fillWidth: true; title: "Continue"; style: YorvButtonStyle.Prominent }
        YorvButton { Layout.fillWidth: true; title: "Prominent, disabled"; style: YorvButtonStyle.Prominent; disabled: true }
        YorvButton { Layout.fillWidth: true; title: "Standard"; style: YorvButtonStyle.Standard }
        YorvButton { Layout.fillWidth: true; title: "Cancel"; style: YorvButtonStyle.Cancel }
        YorvButton { Layout.fillWidth: true; title: "Erase Orbel"; role: YorvButton.DestructiveRole }
        YorvConfirmationButton { Layout.fillWidth: true; title: "Resend Code"; confirmationTitle: "Code Sent" }
        YorvConfirmationButton {
            Layout.fillWidth: true
            title: "Resend Code"
            confirmationTitle: "Code Sent"
            showConfirmation: true
        }
        RowLayout {
            spacing: 12
            YorvCopyButton { text: "A1B2-C3D4"; backgroundColor: YorvStyle.textBackground }
            YorvCopyButton {
                text: "A1B2-C3D4"
                backgroundColor: YorvStyle.haverelGreen
                copied: true
                confirmationText: "Ready to paste."
            }
        }
    }
}
