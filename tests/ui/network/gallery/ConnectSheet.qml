import QtQuick
import Yorv

// The connect sheet's content on a sheet background.
Rectangle {
    id: sheet

    required property NetworkConnectViewModel model

    width: content.implicitWidth
    height: content.implicitHeight
    color: YorvStyle.palette.window

    NetworkConnectView {
        id: content

        anchors.fill: parent
        model: sheet.model
    }
}
