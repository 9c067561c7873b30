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

    Button {
        objectName: "plantedButton"
        anchors.centerIn: parent
        visible: root.faint
        focus: root.faint
        text: "Continue"
        onActiveFocusChanged: if (activeFocus) focusReason = Qt.TabFocusReason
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
        objectName: "plantedButton"
        anchors.centerIn: parent
        width: 120
        visible: !root.faint
        focus: !root.faint
        title: "Continue"
        onActiveFocusChanged: if (activeFocus) focusReason = Qt.TabFocusReason
    }
}
