import QtQuick
import Yorv

// The settings window's content at the window's size.
SettingsView {
    width: 800
    height: 600
}
