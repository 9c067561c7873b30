import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Yorv

// The Manage tab: support actions (the Orbel's log upload while it is reachable, the app's own
// log always) and, while the Orbel is reachable, the device actions (reboot and erase when
// signed in, factory reset). Each action opens its sheet.
Item {
    id: view

    required property ManageViewModel model
    readonly property string stringsFileName: "ManageView"

    function text(key) {
        return StringTable.text(stringsFileName, key);
    }

    // The widest button of the pane: every action's button is this wide.
    readonly property real buttonWidth: Math.max(uploadLogsRow.buttonImplicitWidth, appLogsRow.buttonImplicitWidth,
                                                 rebootRow.buttonImplicitWidth, eraseRow.buttonImplicitWidth,
                                                 factoryResetRow.buttonImplicitWidth)

    implicitWidth: 800
    implicitHeight: 525

    ScrollView {
        anchors.fill: parent
        contentWidth: availableWidth
        ScrollBar.vertical.interactive: false

        ColumnLayout {
            width: parent.width
            spacing: 4

            YorvDataListHeader {
                Layout.fillWidth: true
                Layout.topMargin: YorvStyle.padding
                Layout.leftMargin: YorvStyle.padding
                Layout.rightMargin: YorvStyle.padding
                text: view.text("supportSectionHeader")
            }
            YorvDataList {
                objectName: "supportSection"
                Layout.fillWidth: true
                Layout.leftMargin: YorvStyle.padding
                Layout.rightMargin: YorvStyle.padding
                addRowPadding: true

                ManageActionRow {
                    id: uploadLogsRow

                    objectName: "uploadLogsRow"
                    buttonWidth: view.buttonWidth
                    visible: view.model.showConnectedActions
                    title: view.text("uploadLogsTitle")
                    description: view.text("uploadLogsBody")
                    buttonTitle: view.text("uploadLogsButtonTitle")
                    onActivated: logsSheet.open()
                }
                ManageActionRow {
                    id: appLogsRow

                    objectName: "appLogsRow"
                    buttonWidth: view.buttonWidth
                    title: view.text("appLogsTitle")
                    description: view.text("appLogsBody")
                    buttonTitle: view.text("appLogsButtonTitle")
                    onActivated: appLogsSheet.open()
                }
            }

            YorvDataListHeader {
                objectName: "actionsHeader"
                Layout.fillWidth: true
                Layout.leftMargin: YorvStyle.padding
                Layout.rightMargin: YorvStyle.padding
                visible: view.model.showConnectedActions
                text: view.text("actionsSectionHeader")
            }
            YorvDataList {
                objectName: "actionsSection"
                Layout.fillWidth: true
                Layout.leftMargin: YorvStyle.padding
                Layout.rightMargin: YorvStyle.padding
                visible: view.model.showConnectedActions
                addRowPadding: true

                ManageActionRow {
                    id: rebootRow

                    objectName: "rebootRow"
                    buttonWidth: view.buttonWidth
                    visible: view.model.showAuthenticatedActions
                    title: view.text("rebootTitle")
                    description: view.text("rebootBody")
                    buttonTitle: view.text("rebootButtonTitle")
                    onActivated: rebootSheet.open()
                }
                ManageActionRow {
                    id: eraseRow

                    objectName: "eraseRow"
                    buttonWidth: view.buttonWidth
                    visible: view.model.showAuthenticatedActions
                    title: view.text("eraseTitle")
                    description: view.text("eraseBody")
                    buttonTitle: view.text("eraseButtonTitle")
                    destructive: true
                    onActivated: eraseSheet.open()
                }
                ManageActionRow {
                    id: factoryResetRow

                    objectName: "factoryResetRow"
                    buttonWidth: view.buttonWidth
                    title: view.text("factoryResetTitle")
                    description: view.text("factoryResetBody")
                    buttonTitle: view.text("factoryResetButtonTitle")
                    destructive: true
                    onActivated: resetSheet.open()
                }
            }
        }
    }

    ManageSheet {
        id: logsSheet

        objectName: "logsSheet"
        pageSource: "UploadLogsView.qml"
        pageProperties: ({ "model": view.model.uploadLogsModel })
        dismissText: view.model.uploadLogsModel.statusName === "successful"
                     || view.model.uploadLogsModel.statusName === "requestSent"
                     ? CommonStrings.done : CommonStrings.cancel
    }
    ManageSheet {
        id: appLogsSheet

        objectName: "appLogsSheet"
        pageSource: "AppLogsView.qml"
    }
    ManageSheet {
        id: rebootSheet

        objectName: "rebootSheet"
        pageSource: "DeviceActionPage.qml"
        pageProperties: ({ "model": view.model, "action": DeviceActionRunner.Reboot })
    }
    ManageSheet {
        id: eraseSheet

        objectName: "eraseSheet"
        pageSource: "DeviceActionPage.qml"
        pageProperties: ({ "model": view.model, "action": DeviceActionRunner.Erase })
    }
    ManageSheet {
        id: resetSheet

        objectName: "resetSheet"
        addTopInset: false
        height: 410
        pageSource: "DeviceActionPage.qml"
        pageProperties: ({ "model": view.model, "action": DeviceActionRunner.FactoryReset })
    }
}
