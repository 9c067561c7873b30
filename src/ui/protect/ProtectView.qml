import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Yorv

// The protection window's content: "Loading..." until the first refresh has ended, then the
// dashboard. Refreshes when shown and when its window becomes active; regroups (without a
// fetch) when the application becomes active.
Item {
    id: root

    required property ProtectViewModel model

    SystemPalette { id: systemPalette; colorGroup: SystemPalette.Active }

    Rectangle {
        anchors.fill: parent
        color: systemPalette.window
    }

    Item {
        id: content
        anchors.fill: parent
        anchors.topMargin: 12

        Column {
            objectName: "loadingOverlay"
            anchors.centerIn: parent
            spacing: 8
            visible: root.model.isFirstLoad

            BusyIndicator {
                anchors.horizontalCenter: parent.horizontalCenter
                running: parent.visible && root.visible
            }
            YorvText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("Loading...")
                color: systemPalette.windowText
            }
        }

        // The dashboard's items (charts, table) exist only while the window is shown.
        Loader {
            objectName: "dashboardLoader"
            anchors.fill: parent
            active: !root.model.isFirstLoad && root.Window.window !== null && root.Window.window.visible
            sourceComponent: ProtectViewLargeSize {
                model: root.model
            }
        }
    }

    onVisibleChanged: if (visible) root.model.refresh()
    Component.onCompleted: if (visible) root.model.refresh()

    Connections {
        target: root.Window.window
        function onActiveChanged() {
            if (root.Window.window.active)
                root.model.refresh()
        }
    }

    Connections {
        target: Qt.application
        function onStateChanged() {
            if (Qt.application.state === Qt.ApplicationActive)
                root.model.update()
        }
    }
}
