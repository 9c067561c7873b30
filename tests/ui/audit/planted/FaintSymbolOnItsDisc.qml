// A badge: a white disc, and on it a symbol tinted almost white (its square's corners show the
// window, which stands out from the symbol).
import QtQuick

Item {
    id: root

    property bool faint: true

    width: 60
    height: 60

    SystemPalette { id: system }

    Rectangle {
        anchors.centerIn: parent
        width: 32
        height: 32
        radius: 16
        color: "white"

        Image {
            objectName: "plantedSymbol"
            anchors.fill: parent
            source: "image://icons/circlecheckgreen?tint=" + encodeURIComponent(root.faint ? "#fafafa" : "#1b6b2c")
            sourceSize.width: 32
            sourceSize.height: 32
        }
    }
}
