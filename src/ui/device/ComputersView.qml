import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Yorv

// The Computers page: this computer's device user on a card, then the Orbel's other users in a
// table (or a card saying there are none, or a large indicator during the first load), with the
// delete confirmation and the error alert. Every appearance reloads.
Item {
    id: page

    required property ComputersViewModel model
    property string stringsFileName: "Computers"

    function text(key) {
        return StringTable.text(stringsFileName, key);
    }

    // Every appearance reloads: when the page is made shown, and when its tab is shown again.
    Component.onCompleted: if (visible) model.loadComputers()
    onVisibleChanged: if (visible) model.loadComputers()

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        YorvDataListHeader {
            Layout.fillWidth: true
            text: page.text("signedInAsHeader")
        }
        YorvCard {
            Layout.fillWidth: true
            Layout.bottomMargin: YorvStyle.padding
            addPadding: true

            CurrentComputerHeader {
                Layout.fillWidth: true
                model: page.model
            }
        }
        YorvDataListHeader {
            Layout.fillWidth: true
            text: page.text("otherComputersHeader")
        }
        ComputersTableView {
            objectName: "computersTableView"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: page.model.computerCount > 0
            model: page.model
        }
        YorvCard {
            objectName: "emptyCard"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: page.model.computerCount === 0
            addPadding: true

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                YorvSpinner {
                    objectName: "largeProgress"
                    anchors.centerIn: parent
                    visible: page.model.isFirstLoad
                    running: visible
                }
                YorvText {
                    objectName: "emptyText"
                    anchors.centerIn: parent
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    visible: !page.model.isFirstLoad
                    color: YorvStyle.secondaryText
                    text: StringTable.text("Localizable", "No Other Computers.")
                }
            }
        }
    }

    DeviceAlert {
        objectName: "errorAlert"
        shown: page.model.showError
        title: CommonStrings.error
        buttonText: CommonStrings.done
        message: page.model.errorMessage
        onDismissed: page.model.showError = false
    }

    Dialog {
        id: confirmation

        objectName: "deleteConfirmation"
        anchors.centerIn: Overlay.overlay
        width: 320
        modal: true
        closePolicy: Popup.CloseOnEscape
        title: page.text("deleteConfirmationAlertTitle")

        PopupName { popup: confirmation; name: confirmation.title }
        PopupClickStop {}

        Connections {
            target: page.model
            function onShowDeleteConfirmationChanged() {
                if (page.model.showDeleteConfirmation)
                    confirmation.open();
                else
                    confirmation.close();
            }
        }
        onClosed: page.model.showDeleteConfirmation = false
        // Cancel is the default and the Escape button; Delete must be chosen.
        onOpened: cancelButton.forceActiveFocus()

        YorvText {
            width: 296
            wrapMode: Text.Wrap
            text: page.text("deleteConfirmationAlertBody")
        }

        header: YorvText {
            width: 320
            padding: YorvStyle.padding
            font: YorvStyle.headline
            wrapMode: Text.Wrap
            text: confirmation.title
        }
        footer: Row {
            layoutDirection: Qt.RightToLeft
            spacing: 8
            padding: YorvStyle.padding

            DevicePushButton {
                id: cancelButton

                objectName: "cancelButton"
                text: CommonStrings.cancel
                onClicked: confirmation.close()
            }
            DevicePushButton {
                objectName: "confirmDeleteButton"
                text: CommonStrings.deleteText
                textColor: YorvStyle.red
                onClicked: {
                    page.model.deleteSelected();
                    confirmation.close();
                }
            }
        }
    }
}
