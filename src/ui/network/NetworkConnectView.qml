import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Yorv

// The connect sheet's content for one network: the password form, the progress while the join
// runs, then "Connected" (with Done), or the form again with the error. 300 x 200, 235 with an
// error. Escape and Cancel emit cancel(); so does Done.
Item {
    id: view

    required property NetworkConnectViewModel model
    property bool showPassword: false

    signal cancel()

    function requestAutofill() {
        if (view.model.autofillNeedsConfirmation())
            autofillAlert.open();
        else
            view.authorizeAutofill();
    }

    function authorizeAutofill() {
        autofillAlert.close();
        view.showPassword = false;
        view.model.authorizeAutofill();
    }

    implicitWidth: 300 + 2 * YorvStyle.padding
    implicitHeight: (view.model && view.model.hasError ? 235 : 200) + 2 * YorvStyle.padding

    Shortcut {
        sequence: "Esc"
        enabled: view.visible && !view.model.isConnecting && !autofillAlert.visible
        onActivated: view.cancel()
    }

    NetworkConnectCompleteView {
        objectName: "completeView"
        anchors.fill: parent
        anchors.margins: YorvStyle.padding
        visible: view.model.connectionComplete
        onDone: view.cancel()
    }

    NetworkConnectingView {
        objectName: "connectingView"
        anchors.fill: parent
        anchors.margins: YorvStyle.padding
        visible: !view.model.connectionComplete && view.model.isConnecting
        ssid: view.model.ssid
    }

    ColumnLayout {
        id: form

        objectName: "form"
        anchors.fill: parent
        anchors.margins: YorvStyle.padding
        visible: !view.model.connectionComplete && !view.model.isConnecting
        spacing: 6

        YorvText {
            objectName: "prompt"
            Layout.fillWidth: true
            Layout.bottomMargin: 4
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideMiddle
            font: YorvStyle.subheadline
            color: YorvStyle.secondaryText
            text: StringTable.format("Localizable", "\"%@\" requires a password to connect.",
                                     "\"%1\" requires a password to connect.", OutsideText.line(view.model.ssid))
        }

        YorvTextFieldLabel {
            Layout.fillWidth: true
            text: "Password"
        }
        YorvTextFieldStyle {
            id: passwordField

            objectName: "passwordField"
            Layout.fillWidth: true
            accessibleName: "Password" // its label
            placeholderText: StringTable.text("Localizable", "Minimum 8 characters")
            echoMode: view.showPassword ? TextInput.Normal : TextInput.Password
            text: view.model.password
            onTextEdited: view.model.password = text
            onAccepted: view.model.submit()
            focus: true // where the typing goes as the sheet opens
        }
        Connections {
            target: view.model

            function onPasswordChanged() {
                if (passwordField.text !== view.model.password)
                    passwordField.text = view.model.password;
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            DevicePushButton {
                objectName: "autofillButton"
                visible: view.model.showAutofill
                flat: true
                text: StringTable.text("Localizable", "Autofill")
                symbol: "key"
                textColor: YorvStyle.link
                onClicked: view.requestAutofill()
            }
            Item { Layout.fillWidth: true }
            CheckBox {
                id: showPasswordToggle

                objectName: "showPasswordToggle"
                text: StringTable.text("Localizable", "Show Password")
                checked: view.showPassword
                onToggled: view.showPassword = checked
                // A box whose outline is seen on the window (the style's is barely there in dark).
                indicator: Rectangle {
                    x: showPasswordToggle.leftPadding
                    y: (showPasswordToggle.height - height) / 2
                    implicitWidth: 14
                    implicitHeight: 14
                    radius: 2
                    color: showPasswordToggle.checked ? YorvStyle.accent : YorvStyle.palette.base
                    // Focused from the keyboard: a ring in the focus colour.
                    border.width: showPasswordToggle.visualFocus ? 2 : 1
                    border.color: showPasswordToggle.visualFocus ? YorvStyle.focusEdge
                                  : showPasswordToggle.checked ? ControlPalette.distinct(YorvStyle.accent, YorvStyle.palette.window)
                                  : YorvStyle.edge

                    YorvText {
                        anchors.centerIn: parent
                        visible: showPasswordToggle.checked
                        text: "\u2713"
                        font: YorvStyle.bodyBold
                        color: YorvStyle.selectedText
                    }
                }
                contentItem: YorvText {
                    leftPadding: showPasswordToggle.indicator.width + showPasswordToggle.spacing
                    verticalAlignment: Text.AlignVCenter
                    text: showPasswordToggle.text
                }
            }
        }

        NetworkConnectErrorView {
            objectName: "errorView"
            Layout.fillWidth: true
            Layout.topMargin: 4
            visible: view.model.hasError
            message: view.model.errorMessage
        }

        Item {
            Layout.fillHeight: true
            Layout.minimumHeight: 4
        }

        YorvButton {
            objectName: "connectButton"
            Layout.fillWidth: true
            title: CommonStrings.connect
            style: YorvButtonStyle.Prominent
            disabled: view.model.connectDisabled
            onClicked: view.model.connect()
        }
        YorvButton {
            objectName: "cancelButton"
            Layout.fillWidth: true
            title: CommonStrings.cancel
            style: YorvButtonStyle.Cancel
            onClicked: view.cancel()
        }
    }

    Dialog {
        id: autofillAlert

        objectName: "autofillAlert"
        title: StringTable.text("Localizable", "Autofill Password")

        PopupName { popup: autofillAlert; name: autofillAlert.title }
        PopupClickStop {}
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        focus: true // to its first button as it opens
        closePolicy: Popup.CloseOnEscape
        width: 340

        header: YorvText {
            padding: YorvStyle.padding
            font: YorvStyle.headline
            wrapMode: Text.Wrap
            text: autofillAlert.title
        }

        YorvText {
            width: autofillAlert.availableWidth
            wrapMode: Text.Wrap
            text: StringTable.format("Localizable",
                "Would you like to authorize Yorv to autofill the password for %@ from this computer? The keyring may ask for your password to unlock it.",
                "Would you like to authorize Yorv to autofill the password for %1 from this computer? The keyring may ask for your password to unlock it.",
                OutsideText.line(view.model.ssid))
        }

        footer: Item {
            implicitHeight: alertButtons.implicitHeight + 2 * YorvStyle.padding

            Row {
                id: alertButtons

                anchors.right: parent.right
                anchors.rightMargin: YorvStyle.padding
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8

                DevicePushButton {
                    objectName: "autofillCancel"
                    text: CommonStrings.cancel
                    onClicked: autofillAlert.close()
                }
                DevicePushButton {
                    objectName: "autofillAuthorize"
                    text: StringTable.text("Localizable", "Authorize")
                    highlighted: true
                    onClicked: view.authorizeAutofill()
                }
            }
        }
    }
}
