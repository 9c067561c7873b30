import QtQuick
import QtQuick.Controls
import Yorv

// A sheet of the Manage pane: a fixed-size modal popup whose content is made anew at each
// opening (so every page starts from its initial state) inside a ModalOverlay.
Popup {
    id: sheet

    property bool addTopInset: true
    property Component page

    width: 375
    height: 400
    anchors.centerIn: Overlay.overlay
    modal: true
    padding: 0
    closePolicy: Popup.CloseOnEscape

    background: Rectangle {
        color: YorvStyle.palette.window
        radius: YorvStyle.cardRadius
        border.color: YorvStyle.separator
    }

    contentItem: ModalOverlay {
        addTopInset: sheet.addTopInset
        onDismiss: sheet.close()

        Loader {
            objectName: "sheetContent"
            anchors.fill: parent
            active: sheet.opened || sheet.visible
            sourceComponent: sheet.page
        }
    }
}
