import QtQuick
import QtQuick.Controls
import Yorv

// A tooltip whose text is never read as markup. Declare it inside the item it explains and bind
// visible to that item's hover state (the attached ToolTip.text would render markup).
ToolTip {
    id: toolTip

    delay: 600
    contentItem: YorvText {
        text: toolTip.text
        color: toolTip.palette.toolTipText
        wrapMode: Text.Wrap
        elide: Text.ElideRight
        maximumLineCount: 8
    }
    // Long texts wrap at a readable width instead of growing across the screen.
    width: Math.min(implicitWidth, 360)
}
