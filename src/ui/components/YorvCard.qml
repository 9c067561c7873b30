import QtQuick
import QtQuick.Layouts
import Yorv

// A rounded card on the text-background colour; its content is clipped to the 8 px corners.
// Children are laid out top to bottom (a ColumnLayout without spacing).
Item {
    id: card

    property bool addPadding: false
    default property alias content: column.data

    readonly property real inset: addPadding ? YorvStyle.padding : 0

    implicitWidth: column.implicitWidth + 2 * inset
    implicitHeight: column.implicitHeight + 2 * inset

    // The whole card, content included, is drawn into a layer and clipped to the rounded corners.
    layer.enabled: true
    layer.effect: ShaderEffect {
        property size size: Qt.size(width, height)
        property real radius: YorvStyle.cardRadius

        fragmentShader: "qrc:/qt/qml/Yorv/components/shaders/roundedclip.frag.qsb"
    }

    Rectangle {
        anchors.fill: parent
        color: YorvStyle.textBackground
    }

    ColumnLayout {
        id: column

        anchors.fill: parent
        anchors.margins: card.inset
        spacing: 0
    }
}
