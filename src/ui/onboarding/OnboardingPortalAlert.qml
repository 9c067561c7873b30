import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Yorv

// The captive-portal alert of the first-run flow, shown while the view model reports a portal:
// "Open Portal" (the default, Return) opens the portal's probe page, "Retry Connection" fetches the
// connection again and re-checks, Cancel only dismisses. Every way of closing it clears the flag.
// It is a sheet of the window over the page (below the window's header), with the page dimmed
// by its view around it: no text of the page is cut by its edge.
Dialog {
    id: alert

    PopupName { popup: alert; name: StringTable.text(alert.stringsFileName, "captivePortalAlertTitle") }
    PopupClickStop {}

    required property OnboardingViewModel model
    readonly property string stringsFileName: "Onboarding"
    // Where the page starts in the alert's parent.
    property real pageTop: 0
    // What the view lays over the page behind the alert.
    readonly property color scrim: Qt.rgba(0, 0, 0, YorvStyle.dark ? 0.5 : 0.3)

    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: pageTop
    modal: true
    closePolicy: Popup.CloseOnEscape
    // Over the whole page but a margin of dimmed page around it: it covers the page's texts whole,
    // whatever the page (its buttons at its foot, where the pages have theirs).
    width: parent ? parent.width - 48 : 360
    height: parent ? parent.height - pageTop - 24 : implicitHeight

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
        // Seen on the alert and on the dimmed page around it.
        border.color: ControlPalette.distinct(YorvStyle.edge, Qt.tint(YorvStyle.palette.window, alert.scrim))
        radius: 6
    }

    // The view dims the page behind (see scrim): nothing of the style's own.
    Overlay.modal: Item {}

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
