import QtQuick
import QtQuick.Controls
import Yorv

// A settings row with a switch at the right. isOn follows the caller's value; a click emits
// toggled(on) for the caller to store, and the switch then follows isOn again.
YorvSettingsItem {
    id: toggle

    property bool isOn: false

    signal toggled(bool on)

    Switch {
        id: control

        objectName: "switch"

        checked: toggle.isOn
        onToggled: {
            toggle.toggled(checked);
            checked = Qt.binding(() => toggle.isOn);
        }
    }
}
