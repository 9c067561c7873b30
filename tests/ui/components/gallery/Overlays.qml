import QtQuick
import QtQuick.Layouts
import Yorv

// Loading, modal and status overlays, and the uplink picture.
Item {
    width: 480
    height: 520

    NetworkScanningView {
        x: 16
        y: 16
        width: 210
        height: 160
    }

    LoadingOverlay {
        x: 250
        y: 16
        width: 210
        height: 160
        message: "A long message wraps and stays centred across the width"
    }

    Rectangle {
        x: 16
        y: 196
        width: 444
        height: 120
        color: YorvStyle.textBackground
        radius: 8

        ModalOverlay {
            anchors.fill: parent
            addTopInset: true

            YorvText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Restart the Orbel?"
                font: YorvStyle.title2
            }
        }
    }

    Row {
        x: 16
        y: 336
        spacing: 24

        Repeater {
            model: [Status.Success, Status.Failure, Status.None]

            StatusOverlay {
                required property int modelData

                width: 90
                height: 90
                status: modelData

                Rectangle {
                    anchors.fill: parent
                    color: YorvStyle.separator
                    radius: 12
                }
            }
        }

        ConnectionStatusView {
            width: 90
            imageName: "WifiBarsGoodStrength"
            connected: true
        }
    }
}
