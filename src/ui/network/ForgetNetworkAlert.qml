import QtQuick
import QtQuick.Controls
import Yorv

// The confirmation before a saved network is forgotten: "Forget Network", with Cancel (the default,
// also Escape) and Forget. ask(network, ssid) opens it; Forget emits confirmed(network).
Dialog {
    id: alert

    PopupName { popup: alert; name: alert.title }
    PopupClickStop {}

    property var network
    property string ssid

    signal confirmed(var network)

    function ask(network, ssid) {
        alert.network = network;
        alert.ssid = ssid;
        open();
        cancelButton.forceActiveFocus();
    }

    title: StringTable.text("Localizable", "Forget Network")
    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    closePolicy: Popup.CloseOnEscape
    width: 320

    header: YorvText {
        padding: YorvStyle.padding
        font: YorvStyle.headline
        wrapMode: Text.Wrap
        text: alert.title
    }

    YorvText {
        objectName: "message"
        width: alert.availableWidth
        wrapMode: Text.Wrap
        text: StringTable.format("Localizable", "Are you sure you want to forget %@?",
                                 "Are you sure you want to forget %1?", OutsideText.line(alert.ssid))
    }

    footer: Item {
        implicitHeight: buttons.implicitHeight + 2 * YorvStyle.padding

        Row {
            id: buttons

            anchors.right: parent.right
            anchors.rightMargin: YorvStyle.padding
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8

            DevicePushButton {
                id: cancelButton

                objectName: "cancelButton"
                text: CommonStrings.cancel
                highlighted: true
                onClicked: alert.close()
            }
            DevicePushButton {
                objectName: "forgetButton"
                text: StringTable.text("Localizable", "Forget")
                textColor: YorvStyle.red
                onClicked: {
                    alert.close();
                    alert.confirmed(alert.network);
                }
            }
        }
    }
}
