import QtQuick
import QtQuick.Layouts
import Yorv

// The onboarding window's root: the fixed header above the page on screen. Each page change
// builds a new page, which slides in from the trailing side on a forward move (the old one leaves
// to the leading side) and the other way round on a back move, and gives the keyboard's focus to
// its first control (the page itself where it has none). A page is a grouping named by its title,
// so that the focus that enters it is told with the title. The captive-portal alert shows over any
// page while the view model reports a portal.
FocusScope {
    id: root

    required property OnboardingViewModel model
    readonly property string stringsFileName: "Onboarding"
    // The slot holding the page on screen, and the one sliding out; for tests.
    property Item currentSlot: null
    property Item leavingSlot: null
    // How long a page takes to slide in, in milliseconds; tests shorten it.
    property int slideDuration: 500

    implicitWidth: 500
    implicitHeight: 700
    focus: true

    function pageComponent(page) {
        switch (page) {
        case OnboardingPage.Introduction: return introductionPage;
        case OnboardingPage.Network: return networkPage;
        case OnboardingPage.RequestToken: return requestTokenPage;
        case OnboardingPage.VerifyToken: return verifyTokenPage;
        default: return completePage;
        }
    }

    function showPage(page) {
        const forward = model.pageDirection === PageDirection.Forward;
        const mirrored = Application.layoutDirection === Qt.RightToLeft;
        // Forward: in from the trailing side; back: from the leading side.
        const fromRight = forward !== mirrored;
        const width = pageArea.width;
        if (currentSlot) {
            if (leavingSlot)
                leavingSlot.destroy();
            leavingSlot = currentSlot;
            leavingSlot.enabled = false;
            leavingSlot.focus = false;
            leavingSlot.x = fromRight ? -width : width;
            leavingSlot.destroy(slideDuration + 50);
        }
        const slot = slotComponent.createObject(pageArea, {
            x: currentSlot ? (fromRight ? width : -width) : 0,
            slideDuration: slideDuration
        });
        const made = pageComponent(page).createObject(slot, { model: root.model });
        slot.title = Qt.binding(() => made.title);
        slot.x = 0;
        currentSlot = slot;
        focusPage();
    }

    // The page's first control takes the focus, else the page; once the view is in its window.
    function focusPage() {
        if (hostWindow !== null && !FirstFocus.give(currentSlot))
            currentSlot.forceActiveFocus();
    }

    readonly property var hostWindow: root.Window.window

    onHostWindowChanged: if (currentSlot) focusPage()
    Component.onCompleted: showPage(model.currentPage)

    Connections {
        target: root.model
        function onCurrentPageChanged() {
            root.showPage(root.model.currentPage);
        }
    }

    Rectangle {
        anchors.fill: parent
        color: YorvStyle.palette.window
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        OnboardingHeaderView {
            id: header

            objectName: "header"
            Layout.fillWidth: true
            model: root.model
        }

        FocusScope {
            id: pageArea

            objectName: "pageArea"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            focus: true
        }
    }

    Component {
        id: slotComponent

        FocusScope {
            id: slot

            required property int slideDuration
            property string title

            width: parent.width
            height: parent.height
            Accessible.role: Accessible.Grouping
            Accessible.name: slot.title

            Behavior on x {
                NumberAnimation { duration: slot.slideDuration; easing.type: Easing.OutCubic }
            }
        }
    }

    Component {
        id: introductionPage

        OnboardingIntroductionView {
            objectName: "introductionPage"
            anchors.fill: parent
        }
    }
    Component {
        id: networkPage

        OnboardingNetworkView {
            objectName: "networkPage"
            anchors.fill: parent
        }
    }
    Component {
        id: requestTokenPage

        OnboardingRequestTokenView {
            objectName: "requestTokenPage"
            anchors.fill: parent
        }
    }
    Component {
        id: verifyTokenPage

        OnboardingVerifyTokenView {
            objectName: "verifyTokenPage"
            anchors.fill: parent
        }
    }
    Component {
        id: completePage

        OnboardingCompleteView {
            objectName: "completePage"
            anchors.fill: parent
        }
    }

    // The page behind the captive-portal alert, dimmed.
    Rectangle {
        objectName: "scrim"
        anchors.fill: parent
        anchors.topMargin: header.height
        visible: portalAlert.visible
        color: portalAlert.scrim
    }

    OnboardingPortalAlert {
        id: portalAlert

        objectName: "portalAlert"
        model: root.model
        pageTop: header.height
    }
}
