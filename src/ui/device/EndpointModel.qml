import QtQuick
import QtQuick3D

// The endpoint Orbel as a 3D model made of primitives, about 200 units tall and 120 wide: a
// rounded white body, the USB connector, the status light and the logo plate. It is authored
// upside down, front towards -z, so that a half turn about x (as the device pane shows it) sets it
// upright and facing the camera.
Node {
    id: endpoint

    // The status light's colour.
    property color lightColor: "#3d8bff"
    property color bodyColor: "#f2f3f5"

    // Body: a box with half-cylinders at its two long edges for the rounded sides.
    Model {
        objectName: "body"
        source: "#Cube"
        scale: Qt.vector3d(0.9, 1.8, 0.45)
        materials: PrincipledMaterial {
            baseColor: endpoint.bodyColor
            roughness: 0.35
        }
    }
    Model {
        source: "#Cylinder"
        position: Qt.vector3d(-45, 0, 0)
        scale: Qt.vector3d(0.45, 1.8, 0.45)
        materials: PrincipledMaterial {
            baseColor: endpoint.bodyColor
            roughness: 0.35
        }
    }
    Model {
        source: "#Cylinder"
        position: Qt.vector3d(45, 0, 0)
        scale: Qt.vector3d(0.45, 1.8, 0.45)
        materials: PrincipledMaterial {
            baseColor: endpoint.bodyColor
            roughness: 0.35
        }
    }
    // A darker band where the cap meets the body.
    Model {
        source: "#Cube"
        position: Qt.vector3d(0, 62, 0)
        scale: Qt.vector3d(1.36, 0.04, 0.47)
        materials: PrincipledMaterial {
            baseColor: "#c9ccd2"
            roughness: 0.5
        }
    }

    // USB connector: the metal shell and its tongue, standing out of the top (bottom once turned).
    Model {
        objectName: "connector"
        source: "#Cube"
        position: Qt.vector3d(0, 105, 0)
        scale: Qt.vector3d(0.6, 0.2, 0.22)
        materials: PrincipledMaterial {
            baseColor: "#c3c7ce"
            metalness: 0.0
            roughness: 0.3
        }
    }
    Model {
        source: "#Cube"
        position: Qt.vector3d(0, 106, 0)
        scale: Qt.vector3d(0.42, 0.19, 0.06)
        materials: PrincipledMaterial {
            baseColor: "#2a2c30"
            roughness: 0.6
        }
    }

    // Status light on the front face.
    Model {
        objectName: "statusLight"
        source: "#Sphere"
        position: Qt.vector3d(0, 45, -22)
        scale: Qt.vector3d(0.07, 0.07, 0.03)
        materials: PrincipledMaterial {
            baseColor: endpoint.lightColor
            emissiveFactor: Qt.vector3d(endpoint.lightColor.r, endpoint.lightColor.g, endpoint.lightColor.b)
            lighting: PrincipledMaterial.NoLighting
        }
    }

    // Logo plate on the front face, below the light.
    Model {
        objectName: "logo"
        source: "#Rectangle"
        position: Qt.vector3d(0, -20, -22.6)
        // The plane faces +z; turned to face the front (-z), upright once the whole is turned.
        eulerRotation: Qt.vector3d(180, 0, 0)
        scale: Qt.vector3d(0.7, 0.7, 1)
        materials: DefaultMaterial {
            lighting: DefaultMaterial.NoLighting
            diffuseMap: Texture {
                source: "images/endpoint-logo.svg"
            }
        }
    }
}
