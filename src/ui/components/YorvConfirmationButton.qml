import QtQuick
import Yorv

// A YorvButton that confirms its own action: a press emits clicked() once, then the button shows
// confirmationTitle and stays disabled for confirmationDuration (5 s).
Item {
    id: root

    property string title
    property string confirmationTitle
    property int style: YorvButtonStyle.Standard
    property bool disabled: false
    property bool showConfirmation: false
    property int confirmationDuration: 5000

    signal clicked()

    implicitWidth: button.implicitWidth
    implicitHeight: button.implicitHeight

    YorvButton {
        id: button

        objectName: "face"
        anchors.fill: parent
        title: root.showConfirmation ? root.confirmationTitle : root.title
        style: root.style
        disabled: root.disabled || root.showConfirmation
        onClicked: {
            root.clicked();
            root.showConfirmation = true;
            confirmationTimer.start();
        }
    }

    Timer {
        id: confirmationTimer

        interval: root.confirmationDuration
        onTriggered: root.showConfirmation = false
    }
}
