import QtQuick
import QtQuick.Layouts
import Yorv

// The first page: artwork of the attached Orbel (chosen from the configuration known when the page
// is built; "Error" without one) and "Get Started", which moves to the network page. Its title is
// the artwork's (the kind of Orbel).
Item {
    id: page

    required property OnboardingViewModel model
    readonly property string artwork: model !== null ? model.introductionArtwork() : ""
    readonly property string title: artwork === "" ? StringTable.text("Localizable", "Error")
        : StringTable.text("Localizable", artwork === "endpoint" ? "Endpoint" : "Gateway") + " "
          + StringTable.text("Localizable", "Orbel")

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
            text: page.title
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
