import QtQuick
import Yorv

// The picture of the Orbel's uplink, a third of the width larger than the view on every side, with
// a green check badge (a third of the width) in the bottom-right corner while an uplink is up. Its
// monochrome parts take the palette's text colour.
// imageName: Connection::statusImageName(hasWifi); connected: the connection has a Wi-Fi or an
// Ethernet part. Only the width counts; the view is square unless given another height.
Item {
    id: view

    property string imageName
    property bool connected: false

    readonly property real badgeSize: width / 3

    implicitWidth: 90
    implicitHeight: width

    Image {
        objectName: "picture"
        anchors.fill: parent
        anchors.margins: -view.width / 3
        source: view.imageName.length > 0
                ? "image://icons/" + view.imageName + "?tint=" + encodeURIComponent(String(YorvStyle.primaryText))
                : ""
        sourceSize.width: Math.max(1, width)
        sourceSize.height: Math.max(1, height)
        fillMode: Image.Stretch
        smooth: true
    }

    Rectangle {
        id: badge

        objectName: "badge"

        anchors.right: parent.right
        anchors.bottom: parent.bottom
        width: view.badgeSize
        height: view.badgeSize
        radius: width / 2
        color: YorvStyle.palette.window
        opacity: view.connected ? 1 : 0

        Image {
            anchors.fill: parent
            source: "image://icons/circlecheckgreen?tint=" + encodeURIComponent(String(YorvStyle.greenSymbol))
            sourceSize.width: Math.max(1, width)
            sourceSize.height: Math.max(1, height)
            fillMode: Image.Stretch
            smooth: true
        }
    }
}
