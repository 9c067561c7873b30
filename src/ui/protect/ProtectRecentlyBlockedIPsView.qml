import QtQuick
import Yorv

// The recent-blocks card: the blocks of the last hours and their hourly chart.
ProtectCard {
    id: root

    required property ProtectViewModel model

    title: root.model.trendsCardTitle
    subtitle: root.model.trendsCardBody
    iconName: "shield.fill"
    iconWidth: 30
    iconHeight: 25

    IPBlockingTimeChart {
        objectName: "timeChart"
        anchors.fill: parent
        model: root.model
    }
}
