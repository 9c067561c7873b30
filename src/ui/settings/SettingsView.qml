import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Fusion as FusionStyle
import QtQuick.Layouts
import Yorv

// The settings window: the tab bar over the selected tab's page. The tabs and their pages are the
// controller's; this view only shows them. The tab bar is one Tab stop, the selected tab, where
// Left and Right select the tab before or after it, as a desktop's tab bars do; the focus follows
// the selection while a tab has it, and goes to the tab that Ctrl+Tab and its kin select, also
// from inside a page. The window opens with the focus on the selected tab, and a rebuild of the tabs
// takes the focus that was on a tab or in a page to the selected tab of the new ones.
Rectangle {
    id: view

    required property SettingsTabViewController controller
    readonly property var hostWindow: view.Window.window

    onHostWindowChanged: if (hostWindow !== null) FirstFocus.give(tabBar)

    color: YorvStyle.palette.window

    // Where the tabs' rebuild takes the focus: the reason it was given for, or none where it was
    // neither on a tab nor in a page.
    property int refocusReason: -1

    function focusReasonWithin() {
        for (let item = view.Window.activeFocusItem; item; item = item.parent) {
            if (item === tabBar || item === pages) {
                const focused = view.Window.activeFocusItem;
                return focused.focusReason !== undefined ? focused.focusReason : Qt.OtherFocusReason;
            }
        }
        return -1;
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TabBar {
            id: tabBar
            objectName: "tabBar"
            Layout.fillWidth: true
            onCurrentIndexChanged: {
                if (currentIndex < 0)
                    return;
                view.controller.currentIndex = currentIndex;
                const tab = currentItem as TabButton;
                if (activeFocus && tab) {
                    tab.forceActiveFocus(Qt.TabFocusReason);
                    // The bar's view may have given it the focus first, for a reason that draws no ring.
                    tab.focusReason = Qt.TabFocusReason;
                }
            }

            // Left and Right on a tab: the tab before or after the selected one (none past either end).
            function step(by) {
                const index = currentIndex + by;
                if (index >= 0 && index < count)
                    view.controller.currentIndex = index;
            }
            Keys.onLeftPressed: step(-1)
            Keys.onRightPressed: step(1)

            Repeater {
                model: view.controller.tabs

                TabButton {
                    id: tabButton
                    required property var modelData
                    objectName: "tab_" + modelData.label
                    text: modelData.label
                    // The selected tab alone is a Tab stop; the arrows move among the tabs.
                    focusPolicy: checked ? Qt.StrongFocus : Qt.ClickFocus
                    // Every tab an equal share of the bar, also in the frame where a tab was added
                    // (holding Alt adds Discovery; the bar alone lays out the new row a frame late).
                    // Taken from the column's width, which the bar's own size does not feed.
                    width: {
                        const bar = tabButton.TabBar.tabBar
                        if (!bar)
                            return implicitWidth
                        const free = bar.parent.width - bar.leftPadding - bar.rightPadding - bar.spacing * (bar.count - 1)
                        return free / Math.max(1, bar.count)
                    }

                    contentItem: Column {
                        spacing: 2

                        Image {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 20
                            height: 20
                            sourceSize.width: 20
                            sourceSize.height: 20
                            visible: tabButton.modelData.icon.length > 0
                            source: visible ? "image://icons/" + tabButton.modelData.icon + "?tint="
                                              + encodeURIComponent(String(tabButton.palette.buttonText)) : ""
                        }
                        YorvText {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: tabButton.text
                            color: tabButton.palette.buttonText
                        }
                    }

                    // The keyboard's focus (the style draws none on a tab), seen on the tab's fill.
                    YorvFocusRing {
                        readonly property color fill: tabButton.checked
                            ? Qt.lighter(FusionStyle.Fusion.tabFrameColor(tabButton.palette), 1.04)
                            : Qt.darker(FusionStyle.Fusion.tabFrameColor(tabButton.palette), 1.08)

                        anchors.fill: parent
                        anchors.margins: 2
                        radius: 3
                        surface: fill
                        border.color: ControlPalette.distinct(YorvStyle.focusEdge, fill)
                        visible: tabButton.visualFocus
                    }

                    // The selected tab's mark: its fill alone barely differs from the others'.
                    // Seen on that fill (the style's tab colour at the tab's foot).
                    Rectangle {
                        objectName: "selectedMark"
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        height: 3
                        visible: tabButton.checked
                        color: ControlPalette.distinct(YorvStyle.accent, FusionStyle.Fusion.tabFrameColor(tabButton.palette))
                    }
                }
            }
        }

        Item {
            id: pages
            objectName: "pages"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
        }
    }

    Connections {
        target: view.controller
        function onTabsAboutToChange() {
            view.refocusReason = view.focusReasonWithin();
        }
        function onCurrentIndexChanged() {
            tabBar.currentIndex = view.controller.currentIndex;
            if (view.refocusReason >= 0 && tabBar.currentItem) {
                tabBar.currentItem.forceActiveFocus(view.refocusReason);
                tabBar.currentItem.focusReason = view.refocusReason;
            }
            view.refocusReason = -1;
        }
        function onSteppedByKey() {
            tabBar.currentItem?.forceActiveFocus(Qt.TabFocusReason);
        }
    }

    Component.onCompleted: {
        view.controller.pageContainer = pages;
        tabBar.currentIndex = view.controller.currentIndex;
    }
}
