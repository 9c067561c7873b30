import QtQuick
import QtQuick.Window
import Yorv

// The protection window's content: "Loading..." until the first refresh has ended, then the
// dashboard, with the focus on its first control. Refreshes when shown and when its window becomes
// active; regroups (without a fetch) when the application becomes active.
Item {
    id: root

    required property ProtectViewModel model

    // Whether the window showing the view is visible: false once it is hidden (closed), true once
    // it is shown again. A move into another window keeps it until that window says otherwise.
    property bool windowShown: false
    readonly property var hostWindow: root.Window.window

    onHostWindowChanged: if (hostWindow !== null && hostWindow.visible) windowShown = true
    Connections {
        target: root.hostWindow
        function onVisibleChanged() { root.windowShown = root.hostWindow.visible }
    }

    Rectangle {
        anchors.fill: parent
        color: YorvStyle.palette.window
    }

    Item {
        id: content
        anchors.fill: parent
        anchors.topMargin: 12

        // Also while the dashboard is being made, once the first refresh has ended.
        LoadingOverlay {
            objectName: "loadingOverlay"
            anchors.fill: parent
            visible: root.model.isFirstLoad || dashboardLoader.status !== Loader.Ready
            message: qsTr("Loading...")
        }

        // The dashboard's items (charts, table) exist only while the window is shown. They are
        // made a slice at a time between frames (some 100 ms of work in one piece would hold the
        // window, and every other, still).
        Loader {
            id: dashboardLoader
            objectName: "dashboardLoader"
            anchors.fill: parent
            active: !root.model.isFirstLoad && root.windowShown
            asynchronous: true
            sourceComponent: dashboard
            // The window opens with the focus on the dashboard's first control (the table of blocks),
            // as a window's own focus: where the window is smaller than its content, the content
            // is not scrolled to it.
            onLoaded: FirstFocus.give(item, Qt.ActiveWindowFocusReason)
        }

        // Not a bound component (pragma ComponentBehavior: Bound): Qt 6.4's Loader creates it in a
        // context of its own, which a bound component refuses. So qmllint does not see root here.
        Component {
            id: dashboard
            ProtectViewLargeSize {
                model: root.model // qmllint disable unqualified
            }
        }
    }

    onVisibleChanged: if (visible) root.model.refresh()
    Component.onCompleted: {
        windowShown = hostWindow !== null && hostWindow.visible
        if (visible)
            root.model.refresh()
    }

    Connections {
        target: root.hostWindow
        function onActiveChanged() {
            if (root.hostWindow.active)
                root.model.refresh()
        }
    }

    Connections {
        target: Application
        function onStateChanged() {
            if (Application.state === Qt.ApplicationActive)
                root.model.update()
        }
    }
}
