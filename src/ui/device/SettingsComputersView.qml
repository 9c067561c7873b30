import QtQuick
import Yorv

// The Computers tab's content: the Computers page with padding around it.
Item {
    id: tab

    required property ComputersViewModel model

    implicitWidth: 800
    implicitHeight: 525

    ComputersView {
        anchors.fill: parent
        anchors.margins: YorvStyle.padding
        model: tab.model
    }
}
