import QtQuick
import QtQuick.Layouts
import Yorv

// One action of the Manage pane: a settings row with a push button; destructive actions have a
// red button text. The pane gives every row's button one width (the widest button's).
YorvSettingsItem {
    id: row

    property string buttonTitle
    property bool destructive: false
    property real buttonWidth: 0
    readonly property real buttonImplicitWidth: button.implicitWidth

    signal activated()

    DevicePushButton {
        id: button

        objectName: "actionButton"
        Layout.preferredWidth: Math.max(implicitWidth, row.buttonWidth)
        text: row.buttonTitle
        textColor: row.destructive ? YorvStyle.red : palette.buttonText
        onClicked: row.activated()
    }
}
