import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Yorv

// The General tab: the behaviour switches, the geolocation switch, launch at login and the
// update check. Every switch change is stored at once; a launch-at-login change the system does
// not take returns the switch to the real state and shows why.
Item {
    id: view

    property string stringsFileName: "GeneralSettings"
    property GeneralSettingsViewModel model: GeneralSettingsViewModel {}

    function text(key) {
        return StringTable.text(stringsFileName, key);
    }

    implicitWidth: 800
    implicitHeight: 525

    ScrollView {
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: parent.width
            spacing: 4

            YorvDataListHeader {
                Layout.fillWidth: true
                Layout.topMargin: YorvStyle.padding
                Layout.leftMargin: YorvStyle.padding
                text: view.text("behavioursHeader")
            }
            YorvDataList {
                Layout.fillWidth: true
                Layout.leftMargin: YorvStyle.padding
                Layout.rightMargin: YorvStyle.padding
                addRowPadding: true

                YorvSettingsToggle {
                    objectName: "systemWifiManagementToggle"
                    title: view.text("systemWifiManagementToggleTitle")
                    description: view.text("systemWifiManagementToggleBody")
                    isOn: view.model.systemWifiManagement
                    onToggled: on => view.model.systemWifiManagement = on
                }
                YorvSettingsToggle {
                    objectName: "autofillPasswordToggle"
                    title: view.text("autofillPasswordToggleTitle")
                    description: view.text("autofillPasswordToggleBody")
                    isOn: view.model.autofillPassword
                    onToggled: on => view.model.autofillPassword = on
                }
                YorvSettingsToggle {
                    objectName: "autofillPasswordWarningToggle"
                    enabled: view.model.autofillPassword
                    title: view.text("autofillPasswordWarningToggleTitle")
                    isOn: view.model.autofillPasswordWarning
                    onToggled: on => view.model.autofillPasswordWarning = on
                }
            }
            YorvDataList {
                Layout.fillWidth: true
                Layout.leftMargin: YorvStyle.padding
                Layout.rightMargin: YorvStyle.padding
                addRowPadding: true

                YorvSettingsToggle {
                    objectName: "geocodeToggle"
                    title: view.text("geocodeBlockedIPsTitle")
                    description: view.text("geocodeBlockedIPsBody")
                    isOn: view.model.geocodeBlockedIPs
                    onToggled: on => view.model.geocodeBlockedIPs = on
                }
            }
            YorvDataListHeader {
                Layout.fillWidth: true
                Layout.leftMargin: YorvStyle.padding
                text: view.text("appManagementHeader")
            }
            YorvDataList {
                Layout.fillWidth: true
                Layout.leftMargin: YorvStyle.padding
                Layout.rightMargin: YorvStyle.padding
                addRowPadding: true

                YorvSettingsToggle {
                    objectName: "launchAtLoginToggle"
                    title: view.text("launchAtLoginToggleTitle")
                    description: view.text("launchAtLoginToggleBody")
                    isOn: view.model.launchAtLogin
                    onToggled: on => view.model.launchAtLogin = on
                }
                YorvSettingsItem {
                    objectName: "updateRow"
                    title: view.text("checkForUpdatesTitle")
                    description: view.model.updateStatusText.length > 0 ? view.model.updateStatusText
                                                                        : view.text("checkForUpdatesBody")

                    YorvSpinner {
                        Layout.preferredWidth: 20
                        Layout.preferredHeight: 20
                        visible: view.model.isCheckingForUpdates
                        running: visible
                    }
                    DevicePushButton {
                        objectName: "installButton"
                        visible: view.model.updateAvailable
                        text: view.text("installUpdateButtonTitle")
                        onClicked: view.model.installUpdate()
                    }
                    DevicePushButton {
                        objectName: "checkForUpdatesButton"
                        enabled: !view.model.isCheckingForUpdates
                        text: view.text("checkForUpdatesButtonTitle")
                        onClicked: view.model.checkForUpdates()
                    }
                }
            }
            YorvText {
                objectName: "updateNotes"
                Layout.fillWidth: true
                Layout.leftMargin: YorvStyle.padding * 2
                Layout.rightMargin: YorvStyle.padding * 2
                visible: text.length > 0
                wrapMode: Text.Wrap
                color: YorvStyle.secondaryText
                text: view.model.updateNotes
            }
        }
    }

    DeviceAlert {
        objectName: "launchAtLoginAlert"
        shown: view.model.showLaunchAtLoginError
        title: CommonStrings.error
        message: view.model.launchAtLoginError
        onDismissed: view.model.showLaunchAtLoginError = false
    }
}
