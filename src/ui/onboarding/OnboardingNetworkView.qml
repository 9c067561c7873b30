import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Yorv

// The network page: the Orbel's uplink as a picture, whether it is connected, the network list
// (with a view model of its own for each build of the page), and Continue while connected, which
// runs the captive-portal check.
Item {
    id: page

    required property OnboardingViewModel model
    readonly property string stringsFileName: "OBNetwork"
    readonly property string title: StringTable.text(stringsFileName, "authenticationTitle")
    // Made once, when the page is built, and kept when the model goes; owned by the page.
    readonly property NetworksViewModel networksModel: model !== null
                                                       ? model.makeNetworksViewModel(page) as NetworksViewModel
                                                       : networksModel
    // The model goes (null) before the page when the window closes: the bindings hold without it.
    readonly property bool isConnected: model !== null && model.isConnected

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ScrollView {
            id: scroll

            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            ScrollBar.vertical.policy: ScrollBar.AsNeeded

            ColumnLayout {
                width: scroll.availableWidth
                spacing: 8

                OnboardingPageHeaderView {
                    Layout.fillWidth: true
                    Layout.leftMargin: 28
                    Layout.rightMargin: 28
                    titleText: page.title
                    bodyText: StringTable.text(page.stringsFileName,
                                               page.isConnected ? "connectedBody" : "notConnectedBody")

                    ConnectionStatusView {
                        objectName: "connectionStatus"
                        anchors.centerIn: parent
                        width: 54
                        height: 54
                        imageName: page.model !== null ? page.model.connectionImageName : ""
                        connected: page.model !== null && page.model.hasUplink
                    }
                }

                NetworksView {
                    objectName: "networksView"
                    Layout.fillWidth: true
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24
                    Layout.bottomMargin: 24
                    Layout.preferredHeight: implicitHeight
                    clip: true
                    viewModel: page.networksModel
                }
            }
        }

        YorvButton {
            objectName: "continueButton"
            visible: page.isConnected
            disabled: !page.isConnected
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.bottomMargin: 24
            title: CommonStrings.continueText
            style: YorvButtonStyle.Prominent
            onClicked: page.model.checkPortalNextPage()
        }
    }
}
