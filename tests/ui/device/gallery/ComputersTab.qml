import QtQuick
import Yorv

// The tab's root view at the settings window's minimum content size.
SettingsComputersView {
    width: 800
    height: 525
}
