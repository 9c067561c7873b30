// A button focused from the keyboard that draws its focus as nothing (its own background shows no
// ring), and mended: the kit's button, ringed.
import QtQuick
import QtQuick.Controls
import Yorv

Item {
    id: root

    property bool faint: true

    width: 220
    height: 60

    SystemPalette { id: system }

    // Focused from the keyboard in whichever window shows the scene (it settles in one, is
    // pictured in another).
    Timer {
        interval: 16
        running: true
        repeat: true
        onTriggered: {
            const button = root.faint ? faint : mended;
            if (!button.activeFocus)
                button.forceActiveFocus(Qt.TabFocusReason);
        }
    }

    Button {
        id: faint

        objectName: "plantedButton"
        anchors.centerIn: parent
        visible: root.faint
        text: "Continue"
        contentItem: YorvText { text: "Continue"; color: system.buttonText; horizontalAlignment: Text.AlignHCenter }
        background: Rectangle {
            implicitWidth: 120
            implicitHeight: 30
            radius: 4
            color: system.button
            border.color: system.windowText
        }
    }

    YorvButton {
        id: mended

        objectName: "plantedButton"
        anchors.centerIn: parent
        width: 120
        visible: !root.faint
        title: "Continue"
    }
}
