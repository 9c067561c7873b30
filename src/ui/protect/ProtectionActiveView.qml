import QtQuick
import QtQuick.Window
import Yorv

// "Protection active": a pulsing red dot and its label. The pulse runs only while the badge is
// visible in the active window, and moves in steps (8 a cycle): each step redraws the window,
// which with software OpenGL costs a whole frame, so an open dashboard stays nearly idle. Paused,
// the dot rests at full opacity and size.
Row {
    id: root

    readonly property bool pulsing: pulse.running
    // Where the pulse is in its cycle, 0 to 1, and the step of the cycle that it shows.
    property real progress: 0
    readonly property int steps: 8
    readonly property int step: Math.floor(root.progress * root.steps) % root.steps
    // 0 at rest, 1 at the pulse's deepest point, halfway through the cycle.
    readonly property real depth: root.step <= root.steps / 2 ? root.step / (root.steps / 2)
                                                                 : (root.steps - root.step) / (root.steps / 2)

    spacing: 6

    Rectangle {
        id: dot
        anchors.verticalCenter: parent.verticalCenter
        width: 12
        height: 12
        radius: 6
        color: YorvStyle.red
        opacity: 1 - 0.25 * root.depth
        scale: 1 - 0.1 * root.depth
    }

    NumberAnimation {
        id: pulse
        target: root
        property: "progress"
        from: 0
        to: 1
        duration: 2000
        loops: Animation.Infinite
        running: root.visible && root.Window.window !== null && root.Window.active
                 && root.Window.visibility !== Window.Hidden && root.Window.visibility !== Window.Minimized
        onRunningChanged: if (!running) root.progress = 0
    }

    YorvText {
        anchors.verticalCenter: parent.verticalCenter
        text: StringTable.text("Protection", "activeLabel")
        font.weight: Font.Medium
        color: YorvStyle.secondaryText
    }
}
