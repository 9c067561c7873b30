import QtQuick
import Yorv

// The Networks tab at the settings window's minimum content size.
NetworkSettingsView {
    width: 800
    height: 525
}
