import QtQuick
import QtQuick.Controls
import Yorv

// A single-line text field in the kit's style: rounded border, large control size. Text fields
// never interpret markup.
TextField {
    font: YorvStyle.body
    implicitHeight: Math.max(YorvStyle.largeControlHeight, contentHeight + topPadding + bottomPadding)
    leftPadding: 8
    rightPadding: 8
    selectByMouse: true
    // The application's palette, also where the style's own text-field palette differs from it.
    palette.base: YorvStyle.palette.base
    palette.text: YorvStyle.palette.text
    placeholderTextColor: YorvStyle.secondaryText

    background: Rectangle {
        implicitWidth: 120
        implicitHeight: 24
        radius: 3
        color: YorvStyle.palette.base
        border.color: parent.activeFocus ? ControlPalette.distinct(YorvStyle.accent, YorvStyle.palette.window)
                                         : YorvStyle.edge
    }
}
