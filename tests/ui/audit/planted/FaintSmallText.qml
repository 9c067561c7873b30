// Small text in a grey tuned to 4.55:1 on the window: drawn thin at 10 px, its strongest pixel
// reads below 4.5:1.
import QtQuick

Item {
    id: root

    property bool faint: true

    // The grey that reaches ratio on background (relative luminance as the guidelines define it).
    function tunedGrey(background, ratio) {
        const linear = c => c <= 0.04045 ? c / 12.92 : Math.pow((c + 0.055) / 1.055, 2.4)
        const luminance = c => 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b)
        const behind = luminance(background)
        const target = behind > 0.18 ? (behind + 0.05) / ratio - 0.05 : (behind + 0.05) * ratio - 0.05
        let low = 0
        let high = 1
        for (let step = 0; step < 30; ++step) {
            const middle = (low + high) / 2
            if (luminance(Qt.rgba(middle, middle, middle, 1)) < target)
                low = middle
            else
                high = middle
        }
        // Rounded away from the background, so that the colour itself reaches the ratio.
        const level = behind > 0.18 ? Math.floor(low * 255) / 255 : Math.ceil(high * 255) / 255
        return Qt.rgba(level, level, level, 1)
    }

    width: 120
    height: 30

    SystemPalette { id: system }

    Text {
        objectName: "plantedSmallText"
        anchors.centerIn: parent
        text: "Click To Copy"
        font.pixelSize: 10
        color: root.faint ? root.tunedGrey(system.window, 4.55) : system.windowText
    }
}
