import QtQuick
import Yorv

// The first-run flow's networks block.
Rectangle {
    id: page

    required property NetworksViewModel viewModel

    width: 480
    height: 520
    color: YorvStyle.palette.window

    NetworksView {
        anchors.fill: parent
        anchors.margins: 12
        viewModel: page.viewModel
    }
}
