import QtQuick
import Yorv

// The grey heading above a text field, 4 px in from the left; long texts wrap.
YorvText {
    font: YorvStyle.headline
    color: YorvStyle.secondaryText
    leftPadding: 4
    horizontalAlignment: Text.AlignLeft
    wrapMode: Text.Wrap
}
