// Text in a grey that reads 2:1 on the window.
import QtQuick

Item {
    id: root

    property bool faint: true

    width: 180
    height: 40

    SystemPalette { id: system }

    Text {
        objectName: "plantedText"
        anchors.centerIn: parent
        text: "Other Networks"
        font.pixelSize: 13
        color: root.faint ? Qt.tint(system.window, Qt.alpha(system.windowText, 0.4)) : system.windowText
    }
}
