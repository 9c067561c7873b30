import QtQuick
import QtQuick3D
import Yorv

// The picture of the attached Orbel with its kind as a title. An endpoint is the 3D model, which
// rises into place once when the pane is first shown and can be orbited by dragging (yaw free,
// pitch within ±89.9°, no zoom); a gateway is its photograph, with or without Wi-Fi antennas.
Column {
    id: header

    required property DeviceViewModel model
    // The model's vertical offset: starts low and springs to 0 on first appearance.
    property real deviceYTranslation: -300
    // Orbit of the camera around the model, in degrees.
    property real pitch: 0
    property real yaw: 0
    readonly property real pitchLimit: 89.9
    readonly property real dragSensitivity: 0.4

    spacing: YorvStyle.padding

    Item {
        id: picture

        objectName: "picture"
        width: parent.width
        height: 175

        View3D {
            id: view3d

            objectName: "endpointView"
            anchors.fill: parent
            visible: header.model.isEndpoint
            // Renders only while shown; nothing animates after the rise.
            environment: SceneEnvironment {
                clearColor: "transparent"
                backgroundMode: SceneEnvironment.Transparent
                antialiasingMode: SceneEnvironment.MSAA
                antialiasingQuality: SceneEnvironment.High
            }

            Node {
                id: orbit

                eulerRotation: Qt.vector3d(header.pitch, header.yaw, 0)

                PerspectiveCamera {
                    id: camera

                    position: Qt.vector3d(0, 0, 2)
                    fieldOfView: 60
                    clipNear: 0.1
                    clipFar: 100
                }
            }

            DirectionalLight {
                eulerRotation: Qt.vector3d(-30, -20, 0)
                brightness: 1.2
            }
            DirectionalLight {
                eulerRotation: Qt.vector3d(20, 160, 0)
                brightness: 0.5
            }

            // 200 model units fill about 2 scene units at the camera's distance of 2.
            Node {
                position: Qt.vector3d(0, header.deviceYTranslation * 0.01, 0)
                eulerRotation: Qt.vector3d(180, 0, 0)
                scale: Qt.vector3d(0.0085, 0.0085, 0.0085)

                EndpointModel {}
            }

            DragHandler {
                id: drag

                target: null
                property point last: Qt.point(0, 0)
                onActiveChanged: last = Qt.point(0, 0)
                onTranslationChanged: {
                    const dx = translation.x - last.x;
                    const dy = translation.y - last.y;
                    last = translation;
                    header.yaw -= dx * header.dragSensitivity;
                    header.pitch = Math.max(-header.pitchLimit,
                                            Math.min(header.pitchLimit, header.pitch - dy * header.dragSensitivity));
                }
            }
        }

        Image {
            objectName: "gatewayImage"
            anchors.fill: parent
            visible: !header.model.isEndpoint
            source: "image://icons/" + header.model.gatewayImageName
            sourceSize.width: 500
            sourceSize.height: 350
            fillMode: Image.PreserveAspectFit
        }
    }

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 0

        YorvText {
            objectName: "kindWord"
            text: header.model.kindWord + " "
            font: Qt.font({ family: YorvStyle.body.family, pixelSize: 22, bold: true })
        }
        YorvText {
            text: "Orbel"
            color: YorvStyle.yorvBlue
            font: Qt.font({ family: YorvStyle.body.family, pixelSize: 22, bold: true })
        }
    }

    NumberAnimation {
        id: rise

        target: header
        property: "deviceYTranslation"
        to: 0
        duration: 500
        easing.type: Easing.OutCubic
    }

    Component.onCompleted: {
        if (header.model.isEndpoint)
            rise.start();
        else
            header.deviceYTranslation = 0;
    }
}
