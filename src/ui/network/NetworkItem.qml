import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Yorv

// One row of the Wi-Fi list: the signal image, the network's name and its signal text. A click
// emits clicked() (unless the list's clickFilter drops it), as do Space and Return on the list's
// current row; the right-click menu offers "Disconnect" for the joined network and "Forget" for a
// saved one (none of them: no menu). The row is grey while the pointer is over it, when the list
// reports the pointer over the list too. A screen reader reads the row as a list item: the name, then
// connected, saved, secured (or not) and the signal in words.
Item {
    id: row

    property string displayName
    property string iconName
    property string signalText
    property bool isConnected: false
    property bool isSaved: false
    property bool isSecured: false
    property bool listIsHovering: false
    // The list's, so that the second click of a double-click does not act on the row that came
    // under the pointer after the first acted (none: every click acts).
    property RepeatedClickFilter clickFilter: null
    readonly property bool isHovering: hover.hovered
    readonly property bool highlighted: listIsHovering && isHovering
    readonly property alias menu: contextMenu
    // A row of the list's keyboard stop (YorvKeyboardList), ringed while it is the current one there.
    readonly property bool keyboardRow: true
    property bool showsFocus: false

    signal clicked()
    signal forgetRequested()
    signal disconnectRequested()

    Accessible.role: Accessible.ListItem
    Accessible.name: OutsideText.line(row.displayName) + (row.isConnected ? ", " + qsTr("connected") : "")
                     + (row.isSaved ? ", " + qsTr("saved") : "") + ", " + (row.isSecured ? qsTr("secured") : qsTr("not secured"))
                     + (row.signalText.length > 0 ? ", " + row.signalText : "")

    implicitWidth: content.implicitWidth + 2 * YorvStyle.padding
    implicitHeight: Math.max(40, content.implicitHeight) + 4

    Rectangle {
        objectName: "hoverBackground"
        anchors.fill: parent
        color: row.highlighted ? Qt.rgba(0.5, 0.5, 0.5, 0.25) : "transparent"
    }

    YorvFocusRing {
        anchors.fill: parent
        radius: 4
        surface: YorvStyle.textBackground
        visible: row.showsFocus
    }

    RowLayout {
        id: content

        anchors.fill: parent
        anchors.leftMargin: YorvStyle.padding
        anchors.rightMargin: YorvStyle.padding
        anchors.topMargin: 2
        anchors.bottomMargin: 2
        spacing: 0

        Image {
            objectName: "signalImage"
            Layout.preferredWidth: Math.min(50, 44)
            Layout.preferredHeight: 24
            Layout.rightMargin: 5
            Layout.alignment: Qt.AlignVCenter
            fillMode: Image.PreserveAspectFit
            source: "image://icons/" + row.iconName + "?tint=" + encodeURIComponent(String(YorvStyle.primaryText))
            sourceSize.width: 88
            sourceSize.height: 48
        }
        YorvText {
            objectName: "name"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            text: OutsideText.line(row.displayName)
            maximumLineCount: 1
            elide: Text.ElideRight
        }
        Item {
            Layout.minimumWidth: 12
            Layout.preferredWidth: 12
        }
        YorvText {
            objectName: "signalText"
            Layout.alignment: Qt.AlignVCenter
            text: row.signalText
        }
    }

    HoverHandler {
        id: hover
    }

    TapHandler {
        acceptedButtons: Qt.LeftButton
        onTapped: eventPoint => {
            if (row.clickFilter === null || row.clickFilter.acts(eventPoint.pressTimestamp, eventPoint.timestamp))
                row.clicked();
        }
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: if (row.isConnected || row.isSaved) contextMenu.popup()
    }

    // The right-click menu from the keyboard: below the row's name.
    function popupMenu() {
        if (row.isConnected || row.isSaved)
            contextMenu.popup(row, YorvStyle.padding, row.height);
    }

    Menu {
        id: contextMenu

        objectName: "contextMenu"
        // The app's palette (a menu made before its window is shown takes none of its own): its
        // texts are made readable on its base.
        onAboutToShow: ControlPalette.adopt(contextMenu)

        NetworkMenuItem {
            objectName: "disconnectItem"
            text: StringTable.text("Localizable", "Disconnect")
            symbol: "wifi.slash"
            visible: row.isConnected
            onTriggered: row.disconnectRequested()
        }
        NetworkMenuItem {
            objectName: "forgetItem"
            text: StringTable.text("Localizable", "Forget")
            symbol: "trash"
            textColor: YorvStyle.redTextOnBase
            visible: row.isSaved
            onTriggered: row.forgetRequested()
        }
    }
}
