import QtQuick
import Qt5Compat.GraphicalEffects

// A symbol of the icon library, scaled to fit its frame and drawn in one colour.
Item {
    id: symbol

    property string name
    property color color: "black"

    Image {
        id: image

        anchors.fill: parent
        source: symbol.name.length > 0 ? "image://icons/" + symbol.name : ""
        sourceSize: Qt.size(symbol.width * 2, symbol.height * 2)
        fillMode: Image.PreserveAspectFit
        visible: false
    }
    ColorOverlay {
        anchors.fill: image
        source: image
        color: symbol.color
    }
}
