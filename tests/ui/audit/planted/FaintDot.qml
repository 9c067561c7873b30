// A status dot on a selected row, in a colour close to the selection's.
import QtQuick

Item {
    id: root

    property bool faint: true

    width: 200
    height: 32

    SystemPalette { id: system }

    Rectangle {
        anchors.fill: parent
        color: system.highlight

        Rectangle {
            objectName: "plantedDot"
            anchors.verticalCenter: parent.verticalCenter
            x: 12
            width: 10
            height: 10
            radius: 5
            color: root.faint ? Qt.tint(system.highlight, Qt.alpha(system.highlightedText, 0.2)) : system.highlightedText
        }
    }
}
