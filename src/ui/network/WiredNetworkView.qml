import QtQuick
import QtQuick.Layouts
import Yorv

// Whether the Orbel's Ethernet uplink is connected: a green check or a red cross over the text,
// a third of the way down.
ColumnLayout {
    id: view

    required property NetworksViewModel model

    spacing: 0

    Item { Layout.fillHeight: true }
    Image {
        objectName: "wiredSymbol"
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: 35
        Layout.preferredHeight: 35
        Layout.bottomMargin: 8
        readonly property color tint: ControlPalette.distinct(view.model.hasWiredConnection ? YorvStyle.green : YorvStyle.red, YorvStyle.palette.window)
        source: "image://icons/" + (view.model.hasWiredConnection ? "checkmark.circle" : "x.circle")
                + "?tint=" + encodeURIComponent(String(tint))
        sourceSize.width: 70
        sourceSize.height: 70
    }
    YorvText {
        objectName: "wiredText"
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        font: YorvStyle.title2
        text: StringTable.text("Localizable", view.model.hasWiredConnection ? "Connected via Ethernet."
                                                                            : "Not Connected to Ethernet.")
    }
    Item { Layout.fillHeight: true }
    Item { Layout.fillHeight: true }
}
