import QtQuick
import Yorv

// The saved-networks sheet's content.
Rectangle {
    id: sheet

    required property NetworksViewModel model

    width: 374
    height: 374
    color: YorvStyle.palette.window

    NetworkSettingsKnownNetworkList {
        anchors.fill: parent
        anchors.margins: 12
        model: sheet.model
    }
}
