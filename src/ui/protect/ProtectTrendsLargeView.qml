import QtQuick
import QtQuick.Layouts
import Yorv

// The trends column: the empty state while nothing is blocked; otherwise the recent-blocks card
// (when the session has blocks) over the by-country card.
Item {
    id: root

    required property ProtectViewModel model

    YorvCard {
        objectName: "emptyCard"
        anchors.fill: parent
        addPadding: true
        visible: root.model.blockedCount === 0

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ProtectNoBlocksView {
                anchors.centerIn: parent
                width: parent.width
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8
        visible: root.model.blockedCount > 0

        YorvCard {
            objectName: "recentCard"
            visible: root.model.hourTotal >= 1
            addPadding: true
            Layout.fillWidth: true
            Layout.fillHeight: true

            ProtectRecentlyBlockedIPsView {
                Layout.fillWidth: true
                Layout.fillHeight: true
                model: root.model
            }
        }

        YorvCard {
            objectName: "countryCard"
            addPadding: true
            Layout.fillWidth: true
            Layout.fillHeight: true

            ProtectBlockedIPsByCountryView {
                Layout.fillWidth: true
                Layout.fillHeight: true
                model: root.model
            }
        }
    }
}
