import QtQuick
import QtQuick.Layouts
import Yorv

// The device-log upload page: the status as a picture, a title and a text, the reference id to
// copy after a successful upload, and the button that starts an upload (or another one).
Item {
    id: page

    required property UploadLogsViewModel model
    property string stringsFileName: "UploadDeviceLogs"

    readonly property string status: model.statusName
    // The upload went through: the page says so, and its button offers another upload as a
    // standard button (the sheet's link reads "Done").
    readonly property bool finished: status === "successful" || status === "requestSent"
    // The page's title, also its sheet's name.
    readonly property string title: page.text(page.status + "Title")
    readonly property var symbols: ({
            "notStarted": "arrow.up.doc",
            "requestSent": "clock",
            "successful": "checkmark.circle",
            "failed": "x.circle"
        })
    readonly property var tints: ({
            "notStarted": YorvStyle.accentSymbol,
            "requestSent": YorvStyle.accentSymbol,
            "successful": YorvStyle.greenSymbol,
            "failed": YorvStyle.red
        })

    function text(key) {
        return StringTable.text(stringsFileName, key);
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: YorvStyle.padding
        spacing: 8

        Item {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 125
            Layout.preferredHeight: 125

            YorvSpinner {
                objectName: "progress"
                anchors.centerIn: parent
                width: 64
                height: 64
                visible: page.status === "inProgress"
                running: visible
            }
            DeviceSymbol {
                objectName: "statusSymbol"
                anchors.fill: parent
                visible: page.status !== "inProgress"
                name: page.symbols[page.status] || ""
                color: page.tints[page.status] || YorvStyle.accentSymbol
            }
        }
        YorvText {
            objectName: "title"
            Layout.fillWidth: true
            Layout.bottomMargin: 4
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font: Qt.font({ family: YorvStyle.body.family, pixelSize: 26, bold: true })
            text: page.title
        }
        YorvText {
            objectName: "body"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: page.text(page.status + "Body")
        }
        ColumnLayout {
            objectName: "reference"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 24
            visible: page.model.showsReference
            spacing: 4

            YorvText {
                Layout.alignment: Qt.AlignHCenter
                font: YorvStyle.caption
                text: page.text("referenceIdLabel")
            }
            YorvCopyButton {
                objectName: "copyButton"
                Layout.alignment: Qt.AlignHCenter
                text: page.model.uploadedLogId
                backgroundColor: Qt.rgba(YorvStyle.secondaryText.r, YorvStyle.secondaryText.g,
                                         YorvStyle.secondaryText.b, 0.1)
            }
        }
        Item {
            Layout.fillHeight: true
        }
        YorvButton {
            objectName: "collectButton"
            Layout.fillWidth: true
            title: page.text(page.finished ? "uploadAgainButtonTitle" : "collectButtonTitle")
            style: page.finished ? YorvButtonStyle.Standard : YorvButtonStyle.Prominent
            disabled: page.status === "inProgress"
            onClicked: page.model.uploadLogs()
        }
    }

    DeviceAlert {
        objectName: "errorAlert"
        shown: page.model.hasError
        title: StringTable.text("Localizable", "Error")
        buttonText: CommonStrings.done
        message: page.model.errorMessage.length > 0 ? page.model.errorMessage : "An error occurred"
        onDismissed: page.model.hasError = false
    }
}
