import QtQuick
import QtQuick.Controls
import Yorv

// The networks block of the first-run flow's network page: the wired status for an Orbel without
// Wi-Fi or while it has a wired uplink, else the Wi-Fi screen (scrolling when it is long). Every
// time it is shown it refreshes the model.
Item {
    id: view

    required property NetworksViewModel viewModel
    readonly property bool showsWired: !viewModel.hasWifiFeature || viewModel.hasWiredConnection

    implicitWidth: 400
    implicitHeight: 400

    Component.onCompleted: if (visible) viewModel.refresh()
    onVisibleChanged: if (visible) viewModel.refresh()

    WiredNetworkView {
        objectName: "wiredView"
        anchors.fill: parent
        visible: view.showsWired
        model: view.viewModel
    }

    ScrollView {
        id: scroll

        objectName: "wifiScroll"
        anchors.fill: parent
        visible: !view.showsWired
        contentWidth: availableWidth
        opacity: visible ? 1 : 0

        Behavior on opacity {
            NumberAnimation { duration: 500; easing.type: Easing.OutCubic }
        }

        WifiNetworksView {
            objectName: "wifiView"
            width: scroll.availableWidth
            model: view.viewModel
        }
    }
}
