import QtQuick
import QtQuick.Controls
import Yorv

// The popover of one blocked address's details (BlockedIPDetailView), 325 wide, closed by Escape
// or a press outside it. Its content is made when it opens and goes when it closes: the map and
// the record's rows are not built with the window (50 ms of its opening), nor kept while nobody
// looks at them; each opening starts from the map's opening view.
Popup {
    id: popover

    required property BlockedIPDetails details

    width: 325
    // Qt keeps a popup with margins inside its window, whatever height it grows to.
    margins: 0
    padding: 0
    modal: false
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onClosed: popover.details.close()

    PopupName { popup: popover; name: qsTr("Details of %1").arg(popover.details.ipAddress) }
    PopupClickStop {}

    // Its controls show once the address is looked up: the first takes the focus then.
    Connections {
        target: popover.details
        function onIsLoadingChanged() {
            if (popover.visible && !popover.details.isLoading)
                PopupFocus.controlsShown(popover);
        }
    }

    contentItem: Loader {
        readonly property BlockedIPDetails details: popover.details
        active: popover.visible
        sourceComponent: detailView
    }

    // Not a bound component (pragma ComponentBehavior: Bound): Qt 6.4's Loader creates it in a
    // context of its own, which a bound component refuses. So qmllint does not see popover here.
    Component {
        id: detailView
        BlockedIPDetailView {
            details: popover.details // qmllint disable unqualified
        }
    }

    background: Rectangle {
        radius: 10
        color: YorvStyle.palette.window
        border.color: YorvStyle.separator
    }
}
