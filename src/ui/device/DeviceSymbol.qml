import QtQuick

// A symbol of the icon library, scaled to fit its frame and tinted in one colour.
Image {
    id: symbol

    property string name
    property color color: "black"

    source: name.length > 0 ? "image://icons/" + name + "?tint=" + encodeURIComponent(String(color)) : ""
    // Large enough for the biggest frame (125 px) on a 2x screen; the library caches it.
    sourceSize.width: 256
    sourceSize.height: 256
    fillMode: Image.PreserveAspectFit
    smooth: true
}
