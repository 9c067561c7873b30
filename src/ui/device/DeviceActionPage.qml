import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Yorv

// The reboot, erase and factory-reset pages: a picture that turns once when the page appears,
// the explanation, for a factory reset the reset-code field, and the button that starts the
// action. The button is disabled while the request runs (and, for a factory reset, unless the
// code has exactly 24 characters); a failure shows the alert of the Manage view model's error.
Item {
    id: page

    required property ManageViewModel model
    property int action: DeviceActionRunner.Reboot
    property string stringsFileName: "ManagePages"
    property bool hasAppeared: false

    readonly property bool isReset: action === DeviceActionRunner.FactoryReset
    readonly property var details: [
        { "title": "Reboot", "key": "reboot", "button": "Reboot Now", "turn": 360, "second": "",
          "mainColor": YorvStyle.accentSymbol, "secondColor": "transparent", "centred": false },
        { "title": "Erase", "key": "erase", "button": "Erase Now", "turn": -360, "second": "arrow.3.trianglepath",
          "mainColor": "gray", "secondColor": YorvStyle.greenSymbol, "centred": true },
        { "title": "Factory Reset", "key": "factoryReset", "button": "Factory Reset Now", "turn": -360,
          "second": "trash", "mainColor": "gray", "secondColor": YorvStyle.red, "centred": true }
    ][action]
    readonly property alias runner: runner
    // The page's title, also its sheet's name.
    readonly property string title: page.text(page.details.key + "Title")

    function text(key) {
        return StringTable.text(stringsFileName, key);
    }

    DeviceActionRunner {
        id: runner

        model: page.model
        action: page.action
    }

    // The picture turns once, just after the page first appears (one shot, never repeating).
    Timer {
        interval: 0
        running: true
        onTriggered: page.hasAppeared = true
    }

    ScrollView {
        id: scroll

        anchors.fill: parent
        anchors.bottomMargin: button.height + 2 * YorvStyle.padding
        contentWidth: availableWidth
        focus: page.isReset // a focus scope on the way to the code field

        ColumnLayout {
            width: scroll.availableWidth
            spacing: 8

            Item {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 125
                Layout.preferredHeight: 125

                DeviceSymbol {
                    objectName: "mainSymbol"
                    anchors.fill: parent
                    name: "arrow.triangle.2.circlepath"
                    color: page.details.mainColor
                    rotation: page.hasAppeared ? page.details.turn : 0

                    Behavior on rotation {
                        NumberAnimation {
                            duration: 500
                            easing.type: Easing.OutCubic
                        }
                    }
                }
                DeviceSymbol {
                    objectName: "secondSymbol"
                    anchors.centerIn: parent
                    width: 40
                    height: 40
                    visible: page.details.second.length > 0
                    name: page.details.second
                    color: page.details.secondColor
                }
            }
            // The title block is centred like the picture and body; only its lines keep to the left
            // where the page says so (when the title wraps).
            YorvText {
                objectName: "title"
                Layout.alignment: Qt.AlignHCenter
                Layout.maximumWidth: scroll.availableWidth - 2 * YorvStyle.padding
                Layout.bottomMargin: 4
                horizontalAlignment: page.details.centred ? Text.AlignHCenter : Text.AlignLeft
                wrapMode: Text.Wrap
                font: Qt.font({ family: YorvStyle.body.family, pixelSize: 26, bold: true })
                text: page.title
            }
            YorvText {
                objectName: "body"
                Layout.fillWidth: true
                Layout.leftMargin: YorvStyle.padding
                Layout.rightMargin: YorvStyle.padding
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: page.text(page.details.key + "Body")
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.margins: YorvStyle.padding
                visible: page.isReset
                spacing: 4

                YorvTextFieldLabel {
                    Layout.fillWidth: true
                    text: "Reset Code"
                }
                YorvTextFieldStyle {
                    id: codeField

                    objectName: "codeField"
                    Layout.fillWidth: true
                    Accessible.name: "Reset Code" // its label
                    focus: page.isReset // where the typing goes
                    placeholderText: StringTable.format("Localizable", "Example: %1", "Example: %1",
                                                        "k3v9q2m7x8d4w1p6z5r0t2ya")
                    onTextChanged: runner.code = text
                }
            }
        }
    }

    YorvButton {
        id: button

        objectName: "actionButton"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: YorvStyle.padding
        title: page.details.button
        style: YorvButtonStyle.Prominent
        role: page.action === DeviceActionRunner.Reboot ? YorvButton.NoRole : YorvButton.DestructiveRole
        disabled: !runner.canStart
        onClicked: runner.start()
    }

    DeviceAlert {
        objectName: "errorAlert"
        shown: page.model.hasError
        title: StringTable.text("Localizable", "Error")
        buttonText: StringTable.text("Localizable", "OK")
        message: page.model.errorMessage.length > 0 ? page.model.errorMessage : "An unknown error has occurred."
        onDismissed: page.model.clearError()
    }
}
