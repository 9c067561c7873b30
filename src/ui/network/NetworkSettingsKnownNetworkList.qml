pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Yorv

// The networks saved on the Orbel, one selectable row each (the SSID as it stands), with Cancel and
// a Forget that asks first and is enabled only with a selection. The list follows the model.
ColumnLayout {
    id: sheet

    required property NetworksViewModel model
    objectName: "knownNetworkList"

    property var selectedNetwork: null
    property string selectedSsid

    readonly property alias forgetAlert: forgetAlert

    signal dismiss()

    spacing: 8

    RowLayout {
        Layout.fillWidth: true

        DevicePushButton {
            objectName: "cancelButton"
            text: CommonStrings.cancel
            onClicked: sheet.dismiss()
        }
        Item { Layout.fillWidth: true }
        DevicePushButton {
            objectName: "forgetButton"
            text: StringTable.text("Localizable", "Forget")
            enabled: sheet.selectedNetwork !== null
            textColor: enabled ? YorvStyle.red : YorvStyle.secondaryText
            onClicked: forgetAlert.ask(sheet.selectedNetwork, sheet.selectedSsid)
        }
    }

    RowLayout {
        Layout.fillWidth: true

        YorvText {
            font: YorvStyle.headline
            color: YorvStyle.secondaryText
            text: StringTable.text("Localizable", "Known Networks")
        }
        Item { Layout.fillWidth: true }
        YorvSpinner {
            objectName: "loadingIndicator"
            Layout.preferredWidth: 16
            Layout.preferredHeight: 16
            visible: sheet.model.isLoading
            running: visible
        }
    }

    Rectangle {
        Layout.fillWidth: true
        Layout.fillHeight: true
        radius: YorvStyle.cardRadius
        color: YorvStyle.textBackground
        clip: true

        // One Tab stop: the arrow keys (Home, End) select; the current row is told to a screen
        // reader as the focused one.
        YorvKeyboardListView {
            id: list

            objectName: "knownList"
            anchors.fill: parent
            anchors.margins: 4
            model: sheet.model.savedNetworks
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            Accessible.role: Accessible.List
            Accessible.name: qsTr("Saved networks")

            delegate: Rectangle {
                id: knownRow

                required property string ssid
                required property var network
                required property int index
                readonly property bool selected: sheet.selectedNetwork !== null && sheet.selectedSsid === ssid
                readonly property bool current: ListView.isCurrentItem

                // The arrow keys select the row they move to.
                onCurrentChanged: if (current && list.activeFocus) select()

                function select() {
                    sheet.selectedNetwork = knownRow.network;
                    sheet.selectedSsid = knownRow.ssid;
                }

                objectName: "known:" + ssid
                Accessible.role: Accessible.ListItem
                Accessible.name: OutsideText.line(ssid)
                width: ListView.view.width
                height: 25
                radius: 4
                color: selected ? YorvStyle.accent : "transparent"

                YorvText {
                    anchors.fill: parent
                    anchors.leftMargin: 6
                    anchors.rightMargin: 6
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    text: OutsideText.line(knownRow.ssid)
                    color: knownRow.selected ? YorvStyle.palette.highlightedText : YorvStyle.primaryText
                }
                TapHandler {
                    onTapped: {
                        list.currentIndex = knownRow.index;
                        knownRow.select();
                    }
                }
                YorvFocusRing {
                    anchors.fill: parent
                    radius: parent.radius
                    surface: YorvStyle.textBackground
                    visible: list.activeFocus && list.currentIndex === knownRow.index
                }
            }
        }
    }

    ForgetNetworkAlert {
        id: forgetAlert

        objectName: "forgetAlert"
        onConfirmed: network => {
            sheet.model.forgetNetwork(network);
            sheet.selectedNetwork = null;
            sheet.selectedSsid = "";
        }
    }
}
