import QtQuick
import QtQuick.Window
import Yorv

// "Protection active": a pulsing red dot and its label. Each pulse moves in 8 steps over 2 s, on
// a timer: every step redraws the whole window, which with software OpenGL costs a whole frame.
// So the dot pulses 3 times when its window is shown or becomes active, then rests at full
// opacity and size, and never while the window is inactive or hidden: a dashboard left open
// stays idle.
Row {
    id: root

    readonly property bool pulsing: pulse.running
    readonly property int steps: 8
    readonly property int pulses: 3
    // The step shown, 0 to steps - 1, and the steps still to come.
    property int step: 0
    property int stepsLeft: root.pulses * root.steps
    // 0 at rest, 1 at the pulse's deepest point, halfway through the cycle.
    readonly property real depth: root.step <= root.steps / 2 ? root.step / (root.steps / 2)
                                                                 : (root.steps - root.step) / (root.steps / 2)
    readonly property bool shownInActiveWindow: root.visible && root.Window.window !== null && root.Window.active
                                               && root.Window.visibility !== Window.Hidden
                                               && root.Window.visibility !== Window.Minimized

    onShownInActiveWindowChanged: if (shownInActiveWindow) root.stepsLeft = root.pulses * root.steps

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

    Timer {
        id: pulse
        interval: 2000 / root.steps
        repeat: true
        running: root.shownInActiveWindow && root.stepsLeft > 0
        onTriggered: {
            root.step = (root.step + 1) % root.steps
            root.stepsLeft -= 1
        }
        onRunningChanged: if (!running) root.step = 0
    }

    YorvText {
        anchors.verticalCenter: parent.verticalCenter
        text: StringTable.text("Protection", "activeLabel")
        font.weight: Font.Medium
        color: YorvStyle.secondaryText
    }
}
