import QtQuick
import QtQuick.Layouts
import Yorv

// The first page: artwork of the attached Orbel (chosen from the configuration known when the page
// is built; "Error" without one) and "Get Started", which moves to the network page.
Item {
    id: page

    required property OnboardingViewModel model
    readonly property string artwork: model !== null ? model.introductionArtwork() : ""

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.bottomMargin: 24
        spacing: 8

        YorvText {
            objectName: "errorText"
            visible: page.artwork === ""
            Layout.alignment: Qt.AlignHCenter
            text: StringTable.text("Localizable", "Error")
            font: YorvStyle.title2
        }

        Loader {
            objectName: "artwork"
            active: page.artwork !== ""
            visible: active
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: page.artwork === "endpoint" ? endpoint
                             : page.artwork === "gateway" ? gateway : gatewayWithoutWifi
        }

        Item {
            visible: page.artwork === ""
            Layout.fillHeight: true
        }

        YorvButton {
            objectName: "getStartedButton"
            Layout.fillWidth: true
            title: "Get Started"
            style: YorvButtonStyle.Prominent
            onClicked: page.model.nextPage()
        }
    }

    Component {
        id: endpoint

        EndpointIntroduction {}
    }

    Component {
        id: gateway

        GatewayIntroduction {
            hasWifi: true
        }
    }

    Component {
        id: gatewayWithoutWifi

        GatewayIntroduction {
            hasWifi: false
        }
    }
}
