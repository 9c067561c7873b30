import QtQuick
import Yorv

// Text that never interprets markup: every string shown may come from outside (an SSID, an Orbel
// reply, a user's name).
Text {
    textFormat: Text.PlainText
    color: YorvStyle.primaryText
    font: YorvStyle.body
}
