import QtQuick
import QtQuick.Controls
import Yorv

// A modal alert with a title, a plain-text message and one button (also the Escape key). It is
// shown while `shown` is true; closing it by any means emits dismissed() for the owner to update
// its flag.
Dialog {
    id: alert

    PopupName { popup: alert; name: alert.title }
    PopupClickStop {}

    property bool shown: false
    property string message
    property string buttonText: CommonStrings.ok

    signal dismissed()

    anchors.centerIn: Overlay.overlay
    modal: true
    focus: true // to its first button as it opens
    closePolicy: Popup.CloseOnEscape
    width: Math.min(300, parent ? parent.width : 300)

    onShownChanged: shown ? open() : close()
    Component.onCompleted: if (shown) open()
    onClosed: dismissed()

    YorvText {
        objectName: "message"
        width: alert.availableWidth
        wrapMode: Text.Wrap
        text: alert.message
    }

    header: YorvText {
        padding: YorvStyle.padding
        font: YorvStyle.headline
        wrapMode: Text.Wrap
        text: alert.title
    }
    footer: Item {
        implicitHeight: alertButton.implicitHeight + 2 * YorvStyle.padding

        DevicePushButton {
            id: alertButton

            objectName: "alertButton"
            anchors.right: parent.right
            anchors.rightMargin: YorvStyle.padding
            anchors.verticalCenter: parent.verticalCenter
            text: alert.buttonText
            onClicked: alert.close()
        }
    }
}
