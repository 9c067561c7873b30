import QtQuick
import Yorv

// The by-country card: how many addresses were blocked and from which countries.
ProtectCard {
    id: root

    required property ProtectViewModel model

    title: root.model.blockedCountriesCardTitle
    subtitle: root.model.blockedCountriesCardBody
    iconName: "shield.fill"
    iconWidth: 25
    iconHeight: 25

    IPBlockingCountryChart {
        objectName: "countryChart"
        anchors.fill: parent
        model: root.model
    }
}
