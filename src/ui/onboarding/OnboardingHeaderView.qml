import QtQuick
import QtQuick.Controls
import Yorv

// The window's fixed top bar: the logo, at most 35 px high, centred, and on the code request and
// verification pages a Back button at the leading side. Back is disabled while a request runs.
Item {
    id: header

    required property OnboardingViewModel model

    // The model goes (null) before the view when the window closes: every binding holds without it.
    readonly property bool backShown: model !== null && (model.currentPage === OnboardingPage.RequestToken
                                                         || model.currentPage === OnboardingPage.VerifyToken)

    implicitHeight: 35 + 2 * YorvStyle.padding

    Image {
        objectName: "headerLogo"
        anchors.centerIn: parent
        height: Math.min(35, parent.height)
        width: parent.width - 2 * YorvStyle.padding
        source: "image://icons/HeaderLogo"
        sourceSize.height: 70
        fillMode: Image.PreserveAspectFit
        smooth: true
    }

    Button {
        id: back

        objectName: "backButton"
        Accessible.name: StringTable.text("Localizable", "Back")
        anchors.left: parent.left
        anchors.leftMargin: 24
        anchors.verticalCenter: parent.verticalCenter
        visible: header.backShown
        enabled: header.model !== null && header.model.canGoBack
        flat: true
        padding: 4
        background: Item {}
        contentItem: Row {
            spacing: 4

            readonly property color tint: back.enabled ? YorvStyle.accentText : YorvStyle.disabledText

            DeviceSymbol {
                anchors.verticalCenter: parent.verticalCenter
                width: 12
                height: 14
                name: "chevron.left"
                color: parent.tint
            }
            YorvText {
                anchors.verticalCenter: parent.verticalCenter
                text: StringTable.text("Localizable", "Back")
                color: parent.tint
                font: YorvStyle.bodyBold
            }
        }
        onClicked: header.model.previousPage()
    }
}
