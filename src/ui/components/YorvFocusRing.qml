import QtQuick
import Yorv

// The keyboard's focus drawn on a control or a row: a 2 px ring in the focus colour with a 1 px
// line of the surface it stands on just inside it, so that the ring reads against what is outside
// and inside it (3:1, in both palettes) whatever the control's own fill. The caller places it (over
// the control's edge, or just around it) and shows it while the control has the keyboard's focus.
Rectangle {
    id: ring

    // What the ring is drawn on: the window, or a list's base for a row.
    property color surface: YorvStyle.palette.window

    objectName: "focusRing"
    color: "transparent"
    border.width: 2
    border.color: YorvStyle.focusEdge

    Rectangle {
        anchors.fill: parent
        anchors.margins: ring.border.width
        radius: Math.max(0, ring.radius - ring.border.width)
        color: "transparent"
        border.width: 1
        border.color: ring.surface
    }
}
