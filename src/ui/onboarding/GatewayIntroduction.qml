import QtQuick
import Yorv

// The gateway's introduction: the title block above the gateway's picture (with or without
// Wi-Fi). On the next loop turn after it appears, the title rises into place and the picture rises
// from 500 px below to 75 px above its place while it grows from 0.8 to 1.0.
Item {
    id: intro

    property bool hasWifi: true
    property bool open: false

    implicitHeight: titleBlock.implicitHeight + 300

    // Opens on the next loop turn after it appears.
    Timer {
        objectName: "enterTimer"
        interval: 0
        running: true
        onTriggered: intro.open = true
    }

    OnboardingTitleBlock {
        id: titleBlock

        objectName: "titleBlock"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        kindText: StringTable.text("Localizable", "Gateway")
        kindSize: 78
        orbelSize: 81
        open: intro.open
    }

    Image {
        id: picture

        objectName: "gatewayPicture"
        anchors.top: titleBlock.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        source: "image://icons/" + (intro.hasWifi ? "gateway" : "gateway-nowifi")
        sourceSize.width: 2 * Math.max(1, width)
        sourceSize.height: 2 * Math.max(1, height)
        fillMode: Image.PreserveAspectFit
        smooth: true
        scale: intro.open ? 1 : 0.8
        layer.enabled: true
        layer.effect: OnboardingDropShadow {}
        transform: Translate {
            y: intro.open ? -75 : 500
            Behavior on y { NumberAnimation { duration: 500; easing.type: Easing.OutCubic } }
        }

        Behavior on scale { NumberAnimation { duration: 500; easing.type: Easing.OutCubic } }
    }
}
