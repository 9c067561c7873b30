import QtQuick
import QtQuick.Window
import Yorv

// "Protection active": a pulsing red dot and its label. The pulse runs only while the badge is
// visible in a shown window.
Row {
    id: root

    readonly property bool pulsing: pulse.running

    spacing: 6

    Rectangle {
        id: dot
        anchors.verticalCenter: parent.verticalCenter
        width: 12
        height: 12
        radius: 6
        color: YorvStyle.red

        SequentialAnimation {
            id: pulse
            loops: Animation.Infinite
            running: root.visible && root.Window.window !== null
                     && root.Window.visibility !== Window.Hidden && root.Window.visibility !== Window.Minimized

            ParallelAnimation {
                NumberAnimation { target: dot; property: "opacity"; from: 1; to: 0.75; duration: 1000; easing.type: Easing.Linear }
                NumberAnimation { target: dot; property: "scale"; from: 1; to: 0.9; duration: 1000; easing.type: Easing.Linear }
            }
            ParallelAnimation {
                NumberAnimation { target: dot; property: "opacity"; from: 0.75; to: 1; duration: 1000; easing.type: Easing.Linear }
                NumberAnimation { target: dot; property: "scale"; from: 0.9; to: 1; duration: 1000; easing.type: Easing.Linear }
            }
        }
    }

    YorvText {
        anchors.verticalCenter: parent.verticalCenter
        text: StringTable.text("Protection", "activeLabel")
        font.weight: Font.Medium
        color: YorvStyle.secondaryText
    }
}
