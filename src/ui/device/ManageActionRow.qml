import QtQuick
import Yorv

// One action of the Manage pane: a settings row with a push button; destructive actions have a
// red button text.
YorvSettingsItem {
    id: row

    property string buttonTitle
    property bool destructive: false

    signal activated()

    DevicePushButton {
        objectName: "actionButton"
        text: row.buttonTitle
        textColor: row.destructive ? YorvStyle.red : palette.buttonText
        onClicked: row.activated()
    }
}
