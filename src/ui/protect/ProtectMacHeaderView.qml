import QtQuick
import Yorv

// The dashboard header: the logo centred across the full width, the protection badge at the
// trailing side.
Item {
    id: root

    implicitHeight: 30 + 8

    Image {
        objectName: "headerLogo"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        height: 30
        sourceSize.height: 60
        fillMode: Image.PreserveAspectFit
        source: "image://icons/HeaderLogo"
    }

    ProtectionActiveView {
        objectName: "protectionBadge"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: -4
    }
}
