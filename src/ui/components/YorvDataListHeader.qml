import QtQuick
import Yorv

// The bold grey heading above a group of rows, 12 px in from the left.
YorvText {
    font: YorvStyle.bodyBold
    color: YorvStyle.secondaryText
    leftPadding: 12
    horizontalAlignment: Text.AlignLeft
    wrapMode: Text.Wrap
}
