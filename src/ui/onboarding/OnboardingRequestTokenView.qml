import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Yorv

// The code request page: the e-mail address, and the button (or Return) that asks the Orbel to
// e-mail a sign-in code. While sending, a spinner replaces the field and the button is invisible;
// a failure shows as a red badge on the envelope and as the error's text.
FocusScope {
    id: page

    required property OnboardingViewModel model
    readonly property string stringsFileName: "OBRequestTokenAuthentication"
    readonly property bool canSend: model.isEmailValid && !model.isSendingCode
    readonly property string title: key(model.isSendingCode ? "loadingTitle"
                                        : model.hasSendCodeError ? "errorTitle" : "defaultTitle")

    function key(name) {
        return StringTable.text(stringsFileName, name);
    }
    // Return in the field: send a valid address, else give up the field's focus.
    function submit() {
        if (model.isEmailValid)
            model.sendCode();
        else
            dropFocus();
    }
    function dropFocus() {
        emailField.focus = false;
        page.forceActiveFocus();
    }

    // The button's default action, when the field does not have focus.
    Keys.onReturnPressed: if (canSend) model.sendCode()
    Keys.onEnterPressed: if (canSend) model.sendCode()

    ScrollView {
        id: scroll

        anchors.fill: parent
        anchors.bottomMargin: sendButton.height + 48
        contentWidth: availableWidth
        // The field has the focus when the page appears.
        focus: true

        ColumnLayout {
            width: scroll.availableWidth
            spacing: 8

            OnboardingPageHeaderView {
                Layout.fillWidth: true
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                titleText: page.title
                bodyText: page.model.isSendingCode ? page.key("loadingBody")
                          : page.model.hasSendCodeError ? page.model.sendCodeErrorMessage : page.key("defaultBody")

                StatusOverlay {
                    objectName: "envelope"
                    anchors.centerIn: parent
                    width: 100
                    height: 90
                    status: page.model.hasSendCodeError ? Status.Failure : Status.None

                    DeviceSymbol {
                        anchors.fill: parent
                        name: "envelope"
                        color: YorvStyle.accentSymbol
                    }
                }
            }

            LoadingOverlay {
                objectName: "spinner"
                visible: page.model.isSendingCode
                Layout.fillWidth: true
                Layout.preferredHeight: 80
                message: ""
            }

            YorvTextFieldLabel {
                visible: !page.model.isSendingCode
                Layout.fillWidth: true
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                text: page.key("emailLabel")
            }

            YorvTextFieldStyle {
                id: emailField

                objectName: "emailField"
                focus: true
                visible: !page.model.isSendingCode
                Layout.fillWidth: true
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                horizontalAlignment: TextInput.AlignHCenter
                placeholderText: page.key("emailLabel")
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                text: page.model.email
                onTextEdited: page.model.email = text
                Keys.onReturnPressed: page.submit()
                Keys.onEnterPressed: page.submit()
            }
        }
    }

    YorvButton {
        id: sendButton

        objectName: "sendButton"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 24
        title: page.key("buttonTitle")
        style: YorvButtonStyle.Prominent
        disabled: !page.canSend
        opacity: page.model.isSendingCode ? 0 : 1
        onClicked: page.model.sendCode()
    }
}
