import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Yorv

// The captive-portal alert of the first-run flow, shown while the view model reports a portal:
// "Open Portal" (the default, Return) opens the portal's probe page, "Retry Connection" fetches the
// connection again and re-checks, Cancel only dismisses. Every way of closing it clears the flag.
Dialog {
    id: alert

    required property OnboardingViewModel model
    readonly property string stringsFileName: "Onboarding"

    anchors.centerIn: Overlay.overlay
    modal: true
    closePolicy: Popup.CloseOnEscape
    width: Math.min(360, parent ? parent.width - 40 : 360)

    function dismiss() {
        close();
        model.captivePortalDetected = false;
    }
    function openPortal() {
        dismiss();
        model.openCaptivePortal();
    }
    function retry() {
        dismiss();
        model.retryConnection();
    }

    Connections {
        target: alert.model
        function onCaptivePortalDetectedChanged() {
            if (alert.model.captivePortalDetected)
                alert.open();
            else
                alert.close();
        }
    }
    // Opens once the view is in its window (which gives the alert its overlay).
    readonly property Item windowOverlay: Overlay.overlay
    function openWhenPortal() {
        if (windowOverlay !== null && model.captivePortalDetected)
            open();
    }
    onWindowOverlayChanged: openWhenPortal()
    Component.onCompleted: {
        ControlPalette.adopt(alert);
        openWhenPortal();
    }
    onClosed: model.captivePortalDetected = false
    onOpened: openButton.forceActiveFocus()

    background: Rectangle {
        color: YorvStyle.palette.window
        border.color: YorvStyle.separator
        radius: 6
    }

    header: YorvText {
        objectName: "alertTitle"
        padding: YorvStyle.padding
        font: YorvStyle.headline
        wrapMode: Text.Wrap
        text: StringTable.text(alert.stringsFileName, "captivePortalAlertTitle")
    }

    YorvText {
        objectName: "alertBody"
        // The dialog's available width, taken from the header once the dialog has laid it out:
        // bound to availableWidth, the body re-wraps while the dialog is still resizing, and the
        // dialog's implicit height (which reads both wrapped texts) re-enters itself, a binding loop.
        width: alert.header.width - alert.leftPadding - alert.rightPadding
        wrapMode: Text.Wrap
        text: StringTable.text(alert.stringsFileName, "captivePortalAlertBody")
    }

    footer: ColumnLayout {
        spacing: 6

        YorvButton {
            id: openButton

            objectName: "openPortalButton"
            Layout.fillWidth: true
            Layout.leftMargin: YorvStyle.padding
            Layout.rightMargin: YorvStyle.padding
            title: StringTable.text("Localizable", "Open Portal")
            style: YorvButtonStyle.Prominent
            onClicked: alert.openPortal()
            Keys.onReturnPressed: alert.openPortal()
            Keys.onEnterPressed: alert.openPortal()
        }
        YorvButton {
            objectName: "retryButton"
            Layout.fillWidth: true
            Layout.leftMargin: YorvStyle.padding
            Layout.rightMargin: YorvStyle.padding
            title: StringTable.text("Localizable", "Retry Connection")
            onClicked: alert.retry()
        }
        YorvButton {
            objectName: "cancelButton"
            Layout.fillWidth: true
            Layout.leftMargin: YorvStyle.padding
            Layout.rightMargin: YorvStyle.padding
            Layout.bottomMargin: YorvStyle.padding
            title: CommonStrings.cancel
            onClicked: alert.dismiss()
        }
    }
}
