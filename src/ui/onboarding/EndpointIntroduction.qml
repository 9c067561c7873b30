import QtQuick
import QtQuick3D
import Yorv

// The endpoint's introduction: the title block above our 3D endpoint. On the next loop turn after
// it appears, the title rises into place and the model fades in, grows from 0.6 to 0.9 and moves
// from (6, -100, -80) to (6, 0, 0) while it turns; then, every 6 s, it turns a full round about x
// and back. The turns run only while the page is on screen in a visible window, and the pauses
// between them are timers, so they draw no frames.
Item {
    id: intro

    property bool open: false
    property real rotationX: 180
    property real rotationY: -180
    readonly property bool onScreen: visible && Window.window !== null && Window.window.visibility !== Window.Hidden
                                     && Window.window.visibility !== Window.Minimized

    implicitHeight: titleBlock.implicitHeight + modelArea.implicitHeight

    Behavior on rotationX { NumberAnimation { duration: 500; easing.type: Easing.OutCubic } }
    Behavior on rotationY { NumberAnimation { duration: 500; easing.type: Easing.OutCubic } }

    function enter() {
        open = true;
        rotationY = 185;
        rotationX = -180;
    }

    // Enters on the next loop turn after it appears.
    Timer {
        objectName: "enterTimer"
        interval: 0
        running: true
        onTriggered: intro.enter()
    }

    Timer {
        id: turnTimer

        objectName: "turnTimer"
        interval: 6000
        repeat: true
        running: intro.open && intro.onScreen
        onTriggered: intro.rotationX = intro.rotationX < 0 ? 180 : -180
    }

    OnboardingTitleBlock {
        id: titleBlock

        objectName: "titleBlock"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        kindText: StringTable.text("Localizable", "Endpoint")
        kindSize: 64
        orbelSize: 68
        open: intro.open
    }

    Item {
        id: modelArea

        anchors.top: titleBlock.bottom
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, height, 500)
        implicitHeight: 300

        View3D {
            id: view

            objectName: "endpointView"
            anchors.fill: parent
            opacity: intro.open ? 1 : 0
            layer.enabled: true
            layer.effect: OnboardingDropShadow {}
            environment: SceneEnvironment {
                clearColor: "transparent"
                backgroundMode: SceneEnvironment.Transparent
                antialiasingMode: SceneEnvironment.MSAA
                antialiasingQuality: SceneEnvironment.High
            }

            Behavior on opacity { NumberAnimation { duration: 500; easing.type: Easing.OutCubic } }

            PerspectiveCamera {
                position: Qt.vector3d(0, 0, 330)
                fieldOfView: 45
                clipNear: 1
                clipFar: 2000
            }
            DirectionalLight {
                eulerRotation: Qt.vector3d(-30, -20, 0)
                brightness: 1.2
            }
            DirectionalLight {
                eulerRotation: Qt.vector3d(20, 160, 0)
                brightness: 0.5
            }

            Node {
                objectName: "endpointTransform"
                position: intro.open ? Qt.vector3d(6, 0, 0) : Qt.vector3d(6, -100, -80)
                scale: intro.open ? Qt.vector3d(0.9, 0.9, 0.9) : Qt.vector3d(0.6, 0.6, 0.6)
                eulerRotation: Qt.vector3d(intro.rotationX, intro.rotationY, 70)

                Behavior on position { Vector3dAnimation { duration: 500; easing.type: Easing.OutCubic } }
                Behavior on scale { Vector3dAnimation { duration: 500; easing.type: Easing.OutCubic } }

                EndpointModel {}
            }
        }
    }
}
