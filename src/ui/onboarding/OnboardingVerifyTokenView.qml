import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Yorv

// The verification page: the e-mailed code, Continue (or Return) to sign this computer in, and
// Resend. While verifying, a spinner replaces the field and the buttons are invisible. A failed
// verification shows as a red badge and the error's text until the next attempt starts. A resend
// shows only on its button: its confirmation for its whole five seconds, also when the resend
// fails; the page shows neither the sending nor a send error.
FocusScope {
    id: page

    required property OnboardingViewModel model
    readonly property string stringsFileName: "OBVerifyTokenAuthentication"
    // The page offers no terms to accept; the rules still ask for it.
    property bool termsOfServiceAccepted: true
    readonly property bool canVerify: termsOfServiceAccepted && model.isCodeValid && !model.isVerifyingCode
    readonly property bool failed: model.hasVerifyCodeError && !model.isVerifyingCode
    readonly property string title: key(model.isVerifyingCode ? "loadingTitle" : failed ? "errorTitle" : "defaultTitle")

    function key(name) {
        return StringTable.text(stringsFileName, name);
    }
    // Return in the field: verify only with a valid code and device name, else give up focus.
    function submit() {
        if (termsOfServiceAccepted && model.isCodeValid && model.isDeviceNameValid)
            model.verifyCode();
        else
            dropFocus();
    }
    function dropFocus() {
        codeField.focus = false;
        page.forceActiveFocus();
    }

    Component.onCompleted: model.deviceName = model.suggestedDeviceName()
    Keys.onReturnPressed: if (canVerify) model.verifyCode()
    Keys.onEnterPressed: if (canVerify) model.verifyCode()

    ScrollView {
        id: scroll

        anchors.fill: parent
        anchors.bottomMargin: bottomBar.height
        contentWidth: availableWidth
        // The code field has the focus when the page appears.
        focus: true

        ColumnLayout {
            width: scroll.availableWidth
            spacing: 0

            OnboardingPageHeaderView {
                Layout.fillWidth: true
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                titleText: page.title
                bodyText: page.model.isVerifyingCode ? page.key("loadingBody")
                          : page.failed ? page.model.verifyCodeErrorMessage
                          : StringTable.format(page.stringsFileName, "defaultBody", "%1", page.model.email)

                StatusOverlay {
                    objectName: "envelope"
                    anchors.centerIn: parent
                    width: 90
                    height: 90
                    status: page.failed ? Status.Failure : Status.None

                    DeviceSymbol {
                        anchors.fill: parent
                        name: "envelope.badge.shield.half.filled"
                        color: YorvStyle.accentSymbol
                    }
                }
            }

            LoadingOverlay {
                objectName: "spinner"
                visible: page.model.isVerifyingCode
                Layout.fillWidth: true
                Layout.preferredHeight: 80
                message: ""
            }

            ColumnLayout {
                visible: !page.model.isVerifyingCode
                Layout.fillWidth: true
                Layout.leftMargin: 25
                Layout.rightMargin: 25
                spacing: 8

                YorvTextFieldLabel {
                    Layout.fillWidth: true
                    text: page.key("codeLabel")
                }
                YorvMFATextFieldStyle {
                    id: codeField

                    objectName: "codeField"
                    focus: true
                    Accessible.name: page.key("codeLabel")
                    Layout.fillWidth: true
                    horizontalAlignment: TextInput.AlignHCenter
                    placeholderText: page.key("codePlaceholder")
                    text: page.model.code
                    onTextEdited: page.model.code = text
                    Keys.onReturnPressed: page.submit()
                    Keys.onEnterPressed: page.submit()
                }
            }
        }
    }

    Item {
        id: bottomBar

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        implicitHeight: buttons.implicitHeight + 48
        opacity: page.model.isVerifyingCode ? 0 : 1

        RowLayout {
            id: buttons

            anchors.fill: parent
            anchors.margins: 24

            YorvConfirmationButton {
                id: resendButton

                objectName: "resendButton"
                Layout.fillWidth: true
                title: page.key("resendCodeButtonTitle")
                confirmationTitle: page.key("resendCodeButtonConfirmationTitle")
                disabled: page.model.isVerifyingCode
                onClicked: page.model.sendCode()
            }
            YorvButton {
                objectName: "verifyButton"
                Layout.fillWidth: true
                title: page.key("buttonTitle")
                style: YorvButtonStyle.Prominent
                disabled: !page.canVerify
                onClicked: page.model.verifyCode()
            }
        }
    }
}
