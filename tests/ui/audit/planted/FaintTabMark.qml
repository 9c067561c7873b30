// Two tabs with the same strong outline; the selected one differs only by a mark that hardly
// shows on the unselected tab's fill, and the unselected tab sits 2 px lower.
import QtQuick
import QtQuick.Controls

Item {
    id: root

    property bool faint: true

    width: 240
    height: 44

    SystemPalette { id: system }

    component Tab: TabButton {
        id: tab

        topInset: checked ? 0 : 2
        background: Rectangle {
            color: system.button
            border.color: system.windowText
            border.width: 1

            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 1
                height: 3
                visible: tab.checked
                color: root.faint ? Qt.tint(system.button, Qt.alpha(system.windowText, 0.15)) : system.windowText
            }
        }
        contentItem: Text {
            text: tab.text
            color: system.buttonText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    TabBar {
        anchors.fill: parent
        anchors.margins: 4
        background: null

        Tab {
            objectName: "plantedTab"
            text: "General"
        }
        Tab {
            text: "Network"
        }
    }
}
