import QtQuick
import QtQuick.Controls

// A Label that never interprets markup (see YorvText).
Label {
    textFormat: Text.PlainText
}
