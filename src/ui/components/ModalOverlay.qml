import QtQuick
import QtQuick.Controls
import Yorv

// The frame of a sheet: the content, with a "cancel" link in the top-left corner that emits
// dismiss() (the host closes the sheet). The link lies above the content and takes the clicks where
// it is drawn: keep the content's top-left corner free of controls, or set addTopInset. Content starts
// 16 px (addTopInset) or 4 px from the top; 4 px below.
Item {
    id: overlay

    property bool addTopInset: false
    // The link's text: "Cancel" until the sheet's work is done.
    property string dismissText: CommonStrings.cancel
    default property alias content: contentArea.data
    readonly property real contentTopInset: (addTopInset ? 12 : 0) + 4
    readonly property real contentBottomInset: 4

    signal dismiss()

    // The first child's implicit size, or the link's.
    readonly property Item firstChild: contentArea.children.length > 0 ? contentArea.children[0] : null
    implicitWidth: Math.max(link.implicitWidth, firstChild ? firstChild.implicitWidth : 0)
    implicitHeight: Math.max(link.implicitHeight,
                             (firstChild ? firstChild.implicitHeight : 0) + contentTopInset + contentBottomInset)

    Button {
        id: link

        objectName: "cancelLink"

        z: 1 // over the content, which fills the overlay
        anchors.left: parent.left
        anchors.top: parent.top
        flat: true
        padding: YorvStyle.padding
        // Nothing drawn but the keyboard's focus, around the word.
        background: Item {
            YorvFocusRing {
                x: link.leftPadding - 4
                y: link.topPadding - 3
                width: link.availableWidth + 8
                height: link.availableHeight + 6
                radius: 3
                visible: link.visualFocus
            }
        }
        Accessible.name: overlay.dismissText
        contentItem: YorvText {
            text: overlay.dismissText
            color: link.pressed ? Qt.darker(YorvStyle.link, 1.3) : YorvStyle.link
        }
        onClicked: overlay.dismiss()
    }

    Item {
        id: contentArea

        anchors.fill: parent
        anchors.topMargin: overlay.contentTopInset
        anchors.bottomMargin: overlay.contentBottomInset
    }
}
