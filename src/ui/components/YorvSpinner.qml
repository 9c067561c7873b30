import QtQuick
import QtQuick.Controls
import Yorv

// The kit's spinning indicator at the large control size: drawn across the whole size (the style
// would pad it inside), in the palette's text colour.
BusyIndicator {
    implicitWidth: 32
    implicitHeight: 32
    padding: 0
}
