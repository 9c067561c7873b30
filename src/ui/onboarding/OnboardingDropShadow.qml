import QtQuick

// A layer effect for the introductions' pictures: the item over its shadow, 20 px below it, black at
// a third opacity and blurred (the deviation of a 3 px radius). The shadow reaches past the item.
Item {
    id: effect

    // The item's layer, set by the layer.
    property var source
    property real verticalOffset: 20
    property real deviation: 1.2
    property real shadowOpacity: 0.33

    ShaderEffect {
        readonly property real pad: 4
        readonly property var source: effect.source
        readonly property size layerSize: Qt.size(effect.width, effect.height)
        readonly property size areaSize: Qt.size(width, height)
        readonly property real verticalOffset: effect.verticalOffset
        readonly property real deviation: effect.deviation
        readonly property real shadowOpacity: effect.shadowOpacity

        x: -pad
        y: -pad
        width: effect.width + 2 * pad
        height: effect.height + 2 * pad + verticalOffset
        fragmentShader: "qrc:/qt/qml/Yorv/onboarding/shaders/dropshadow.frag.qsb"
    }
}
