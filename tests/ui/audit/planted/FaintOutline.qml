// A text field whose outline hardly shows on the window (its fill is the window's).
import QtQuick
import QtQuick.Controls

Item {
    id: root

    property bool faint: true

    width: 220
    height: 50

    SystemPalette { id: system }

    TextField {
        objectName: "plantedField"
        anchors.centerIn: parent
        width: 180
        text: "Attic"
        color: system.text
        background: Rectangle {
            color: system.window
            border.color: root.faint ? Qt.tint(system.window, Qt.alpha(system.windowText, 0.12)) : system.windowText
        }
    }
}
