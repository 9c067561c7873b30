import QtQuick
import Yorv

// Why a join failed, in red, centred, at most three lines.
YorvText {
    property string message

    text: message
    color: YorvStyle.redText
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    wrapMode: Text.Wrap
    maximumLineCount: 3
    elide: Text.ElideRight
    height: Math.max(30, implicitHeight)
}
