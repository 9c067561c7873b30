pragma Singleton
import QtQuick
import Yorv

// The screens' colours, spacing and fonts. The colours are those of the controls' one palette
// (ControlPalette: the desktop's, readable); light or dark follows it: dark when the window colour
// is dark (Qt 6.4 has no colour-scheme API). Sizes are device-independent pixels.
QtObject {
    id: style

    readonly property YorvColorGroup palette: ControlPalette.active
    readonly property YorvColorGroup disabledPalette: ControlPalette.disabled
    readonly property bool dark: palette.window.hslLightness < 0.5

    // The layout class of every screen; nothing changes it.
    readonly property int sizeClass: SizeClass.Large

    // Brand and status colours.
    readonly property color yorvBlue: dark ? "#3d8bff" : "#0a5fd6"
    readonly property color orange: dark ? "#ff9f0a" : "#f08a00"
    readonly property color red: dark ? "#ff453a" : "#e5372c"
    readonly property color green: dark ? "#32d74b" : "#24a83a"
    readonly property color yellow: dark ? "#ffd60a" : "#e6b800"
    readonly property color haverelGreen: Qt.rgba(107 / 255, 184 / 255, 60 / 255, 1)

    // Text and surfaces.
    readonly property color primaryText: palette.windowText
    // Greyer than the primary text, and still read on the window and on a list's base.
    readonly property color secondaryText: ControlPalette.readable(
        ControlPalette.readable(Qt.rgba(palette.windowText.r, palette.windowText.g, palette.windowText.b,
                                        dark ? 0.55 : 0.5), palette.window), palette.base)
    // Any text on a selection (a selected row in the accent colour).
    readonly property color selectedText: palette.highlightedText
    readonly property color textBackground: palette.base
    readonly property color separator: Qt.rgba(palette.windowText.r, palette.windowText.g,
                                               palette.windowText.b, dark ? 0.18 : 0.12)
    readonly property color accent: palette.highlight
    readonly property color link: palette.link
    // Coloured text and symbols on the window, moved just far enough from it to be read or seen.
    readonly property color accentText: ControlPalette.readable(accent, palette.window)
    readonly property color redText: ControlPalette.readable(red, palette.window)
    readonly property color disabledText: ControlPalette.distinct(disabledPalette.windowText, palette.window)
    readonly property color greenSymbol: ControlPalette.distinct(green, palette.window)
    readonly property color accentSymbol: ControlPalette.distinct(accent, palette.window)
    // The outline of a text field or a check box: seen on the window and on a list's base.
    readonly property color edge: ControlPalette.edge(palette.windowText, palette.window, palette.base)
    // The outline of a focused text field or check box, seen on the window and on a list's base.
    readonly property color focusEdge: ControlPalette.focusEdge(palette.highlight, palette.window, palette.base)
    // Destructive text in a menu, on the menu's base colour.
    readonly property color redTextOnBase: ControlPalette.readable(red, palette.base)

    // What a row's content sits on: the selection, a list's base (a row of a list) or the window.
    function rowSurface(selected, inList) {
        return selected ? accent : inList ? textBackground : palette.window;
    }

    // Spacing.
    readonly property int padding: 12
    readonly property int cardRadius: 8
    readonly property int defaultMinListRowHeight: 28
    readonly property int largeControlHeight: 30

    // Fonts: the application's family at fixed sizes.
    readonly property font body: Qt.font({ pixelSize: 13 })
    readonly property font bodyBold: Qt.font({ pixelSize: 13, bold: true })
    readonly property font headline: Qt.font({ pixelSize: 13, bold: true })
    readonly property font subheadline: Qt.font({ pixelSize: 11 })
    readonly property font caption: Qt.font({ pixelSize: 10 })
    readonly property font title2: Qt.font({ pixelSize: 17, bold: true })
    readonly property font oneTimeCode: Qt.font({ pixelSize: 24 })
}
