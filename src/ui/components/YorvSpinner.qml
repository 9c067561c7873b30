import QtQuick
import QtQuick.Controls

// The kit's spinning indicator, the only one the screens use: drawn across the whole size it is
// given (the style would pad it inside), in the palette's text colour. Its own size is the large
// control size.
BusyIndicator {
    implicitWidth: 32
    implicitHeight: 32
    padding: 0
}
