import QtQuick
import QtQuick.Layouts
import Yorv

// The app log page: saves a copy of the app's log file where the user chooses. A successful save
// emits saved() (the sheet closes); a failure shows its message and the page stays.
Item {
    id: page

    property string stringsFileName: "AppLogs"
    property AppLogsViewModel model: AppLogsViewModel {}
    // The page's title, also its sheet's name.
    readonly property string title: page.text("appLogsTitle")

    signal saved()

    function text(key) {
        return StringTable.text(stringsFileName, key);
    }

    Connections {
        target: page.model
        function onSaved() {
            page.saved();
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: YorvStyle.padding
        spacing: 8

        DeviceSymbol {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 125
            Layout.preferredHeight: 125
            name: "arrow.down.doc"
            color: YorvStyle.accentSymbol
        }
        YorvText {
            Layout.fillWidth: true
            Layout.bottomMargin: 4
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font: Qt.font({ family: YorvStyle.body.family, pixelSize: 26, bold: true })
            text: page.title
        }
        YorvText {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: page.text("appLogsBody")
        }
        Item {
            Layout.fillHeight: true
        }
        YorvButton {
            objectName: "exportButton"
            Layout.fillWidth: true
            title: page.text("appLogsButtonTitle")
            style: YorvButtonStyle.Prominent
            onClicked: page.model.exportLog()
        }
    }

    DeviceAlert {
        objectName: "errorAlert"
        shown: page.model.showError
        title: CommonStrings.error
        message: page.model.errorMessage
        onDismissed: page.model.showError = false
    }
}
