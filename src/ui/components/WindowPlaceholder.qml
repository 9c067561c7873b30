import QtQuick

// What a window shows while its kind has no content of its own: its title on the window's colour,
// in the app's one palette (which every window is given and which follows the desktop's).
Rectangle {
    id: page

    required property string title

    color: page.palette.window

    Text {
        objectName: "title"
        anchors.centerIn: parent
        textFormat: Text.PlainText
        color: page.palette.windowText
        text: page.title
    }
}
