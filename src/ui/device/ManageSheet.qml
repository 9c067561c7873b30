import QtQuick
import QtQuick.Controls
import Yorv

// A sheet of the Manage pane: a fixed-size modal popup showing one page inside a ModalOverlay. The
// page (a QML file of this folder, with its initial properties) is made when the sheet opens and
// dropped when it closes, so every opening starts from the page's initial state. A page's saved()
// signal closes the sheet, as do the overlay's link and Escape (the sheet takes the keyboard focus
// when it opens, and hands it to the page's first field). A screen reader names the sheet by its
// page's title (the page's `title`).
Popup {
    id: sheet

    property bool addTopInset: true
    property string dismissText: CommonStrings.cancel
    property string pageSource
    property var pageProperties: ({})
    readonly property alias page: loader.item

    width: 375
    height: 400
    anchors.centerIn: Overlay.overlay
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape

    background: Rectangle {
        color: YorvStyle.palette.window
        radius: YorvStyle.cardRadius
        border.color: YorvStyle.separator
    }

    onAboutToShow: {
        loader.setSource(Qt.resolvedUrl(sheet.pageSource), sheet.pageProperties);
        loader.focus = true; // the page, whatever took the focus in the last opening
    }
    onClosed: loader.source = ""

    // Every page has a title; qmllint sees the loader's item as a plain object.
    PopupName { popup: sheet; name: sheet.page ? sheet.page.title ?? "" : "" } // qmllint disable type
    PopupClickStop {}

    ModalOverlay {
        id: overlay

        objectName: "overlay"
        anchors.fill: parent
        addTopInset: sheet.addTopInset
        dismissText: sheet.dismissText
        onDismiss: sheet.close()

        Loader {
            id: loader

            objectName: "sheetContent"
            anchors.fill: parent
            focus: true
        }
    }

    Connections {
        target: loader.item
        ignoreUnknownSignals: true

        function onSaved() {
            sheet.close();
        }
    }
}
