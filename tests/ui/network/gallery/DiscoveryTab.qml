import QtQuick
import Yorv

// The Discovery tab at the settings window's minimum content size.
DiscoverySettingsView {
    width: 800
    height: 525
}
