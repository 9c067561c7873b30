import QtQuick
import QtQuick.Layouts
import Yorv

// The trends column: the empty state while nothing is blocked; otherwise the recent-blocks card
// (when the session has blocks) over the by-country card.
Item {
    id: root

    required property ProtectViewModel model

    SystemPalette { id: systemPalette; colorGroup: SystemPalette.Active }

    component Card: Rectangle {
        radius: 10
        color: systemPalette.base
        border.color: systemPalette.mid
        border.width: 0.5
    }

    Card {
        objectName: "emptyCard"
        anchors.fill: parent
        visible: root.model.blockedCount === 0

        ProtectNoBlocksView {
            anchors.centerIn: parent
            width: parent.width - 32
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8
        visible: root.model.blockedCount > 0

        Card {
            objectName: "recentCard"
            visible: root.model.hourTotal >= 1
            Layout.fillWidth: true
            Layout.fillHeight: true

            ProtectRecentlyBlockedIPsView {
                anchors.fill: parent
                anchors.margins: 12
                model: root.model
            }
        }

        Card {
            objectName: "countryCard"
            Layout.fillWidth: true
            Layout.fillHeight: true

            ProtectBlockedIPsByCountryView {
                anchors.fill: parent
                anchors.margins: 12
                model: root.model
            }
        }
    }
}
