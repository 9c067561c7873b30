import QtQuick
import QtQuick.Controls

// What holds a window's content (given as `content`, which it takes in) laid out at no less than
// `least`: where the view is smaller, the content keeps that size and scrolls in it, with a scroll
// bar on each side that does not fit; where the view is as large or larger, the content fills it
// and nothing scrolls or is drawn besides it.
Flickable {
    id: view

    required property Item content
    required property size least
    readonly property bool scrolls: view.contentWidth > view.width || view.contentHeight > view.height

    contentWidth: Math.max(view.width, view.least.width)
    contentHeight: Math.max(view.height, view.least.height)
    boundsBehavior: Flickable.StopAtBounds
    interactive: view.scrolls
    clip: view.scrolls

    ScrollBar.vertical: ScrollBar {
        policy: view.contentHeight > view.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
    }
    ScrollBar.horizontal: ScrollBar {
        policy: view.contentWidth > view.width ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
    }

    Component.onCompleted: {
        view.content.parent = view.contentItem;
        view.content.width = Qt.binding(() => view.contentWidth);
        view.content.height = Qt.binding(() => view.contentHeight);
    }
}
