import QtQuick
import Yorv

// Content with a round badge at its bottom-right corner: a green check (Success), a red cross
// (Failure) or none. The badge is a third of the width (15 px when that is 15 or less), lifted a
// third of its size from the bottom and a sixth from the right; its size is fixed when the view
// first appears with a width. The content (the children) should fill the view and keep its aspect
// ratio (an Image with fillMode: Image.PreserveAspectFit, for example).
Item {
    id: overlay

    property int status: Status.None
    default property alias content: contentArea.data
    // The badge's diameter and the size it was measured in; 0 until the view first has a width.
    property real badgeSize: 0
    property size measuredSize: Qt.size(0, 0)

    function measure() {
        if (badgeSize > 0 || width <= 0)
            return;
        measuredSize = Qt.size(width, height);
        badgeSize = width / 3 > 15 ? width / 3 : 15;
    }

    onWidthChanged: measure()
    Component.onCompleted: measure()

    Item {
        id: contentArea

        anchors.fill: parent
    }

    Rectangle {
        id: badge

        objectName: "badge"

        visible: overlay.status !== Status.None && overlay.badgeSize > 0
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: overlay.badgeSize / 6
        anchors.bottomMargin: overlay.badgeSize / 3
        width: overlay.badgeSize
        height: overlay.badgeSize
        radius: width / 2
        color: "white"

        Image {
            objectName: "badgeImage"
            anchors.fill: parent
            source: overlay.status === Status.Success ? "image://icons/circlecheckgreen?tint=" + encodeURIComponent(String(ControlPalette.distinct(YorvStyle.green, badge.color)))
                    : overlay.status === Status.Failure ? "image://icons/x.circle.fill?tint=" + encodeURIComponent(String(ControlPalette.distinct(YorvStyle.red, badge.color)))
                    : ""
            sourceSize.width: Math.max(1, width)
            sourceSize.height: Math.max(1, height)
            fillMode: Image.Stretch
            smooth: true
        }
    }
}
