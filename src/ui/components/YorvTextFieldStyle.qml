import QtQuick
import QtQuick.Controls
import Yorv

// A single-line text field in the kit's style: rounded border, large control size. Text fields
// never interpret markup. A screen reader names it by its placeholder unless the caller names it
// by its label: accessibleName (a password field keeps its name there only: QuickAccessibility).
TextField {
    property string accessibleName: placeholderText

    font: YorvStyle.body
    implicitHeight: Math.max(YorvStyle.largeControlHeight, contentHeight + topPadding + bottomPadding)
    leftPadding: 8
    rightPadding: 8
    selectByMouse: true
    Accessible.name: accessibleName
    // The application's palette, also where the style's own text-field palette differs from it.
    palette.base: YorvStyle.palette.base
    palette.text: YorvStyle.palette.text
    placeholderTextColor: YorvStyle.secondaryText

    background: Rectangle {
        implicitWidth: 120
        implicitHeight: 24
        radius: 3
        color: YorvStyle.palette.base
        border.color: parent.activeFocus ? YorvStyle.focusEdge : YorvStyle.edge
    }
}
