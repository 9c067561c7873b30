import QtQuick
import QtQuick.Layouts
import Yorv

// Rows on a card, a divider between each two, with padding below the card. With addRowPadding each
// row is at least 40 px tall with side padding; without, at least minRowHeight and no padding.
Item {
    id: list

    property bool addRowPadding: false
    property real minRowHeight: YorvStyle.defaultMinListRowHeight
    default property alias content: divided.content
    readonly property alias dividerCount: divided.dividerCount

    implicitWidth: card.implicitWidth
    implicitHeight: card.implicitHeight + YorvStyle.padding

    YorvCard {
        id: card

        width: list.width
        height: implicitHeight

        Divided {
            id: divided

            objectName: "divided"

            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
            rowMinimumHeight: list.addRowPadding ? 40 : list.minRowHeight
            rowHorizontalPadding: list.addRowPadding ? YorvStyle.padding : 0
        }
    }
}
