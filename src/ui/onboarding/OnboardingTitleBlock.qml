import QtQuick
import Yorv

// The introduction's two-line title in Montserrat Bold: the kind of Orbel, then "Orbel" in the
// brand blue. The lines align at their trailing edge and sit 15 px tighter than their boxes; each
// stays on one line, shrinking to 0.4 of its size when it does not fit. While closed the block is
// transparent and 200 px lower.
Item {
    id: block

    property string kindText
    property int kindSize: 64
    property int orbelSize: 68
    property bool open: false

    readonly property string family: montserrat.status === FontLoader.Ready ? montserrat.name : ""

    implicitHeight: kind.height + orbel.height - 15
    opacity: open ? 1 : 0
    transform: Translate {
        y: block.open ? 0 : 200
        Behavior on y { NumberAnimation { duration: 500; easing.type: Easing.OutCubic } }
    }
    Behavior on opacity { NumberAnimation { duration: 500; easing.type: Easing.OutCubic } }

    FontLoader {
        id: montserrat

        source: "qrc:/onboarding/fonts/700Bold/Montserrat_700Bold.ttf"
    }

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(block.width, Math.max(kind.implicitWidth, orbel.implicitWidth))
        spacing: -15

        YorvText {
            id: kind

            objectName: "kindTitle"
            width: parent.width
            text: block.kindText
            font.family: block.family
            font.pixelSize: block.kindSize
            font.bold: true
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Math.round(block.kindSize * 0.4)
            horizontalAlignment: Text.AlignRight
            maximumLineCount: 1
        }
        YorvText {
            id: orbel

            objectName: "orbelTitle"
            width: parent.width
            text: StringTable.text("Localizable", "Orbel")
            color: YorvStyle.yorvBlue
            font.family: block.family
            font.pixelSize: block.orbelSize
            font.bold: true
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Math.round(block.orbelSize * 0.4)
            horizontalAlignment: Text.AlignRight
            maximumLineCount: 1
        }
    }
}
