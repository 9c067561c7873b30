import QtQuick
import QtQuick.Controls

// Names a popup (a sheet, an alert, a popover) for a screen reader, as a window is named by its
// title: a popup is no item and cannot carry Accessible itself, so the item it is drawn in (its
// content item's parent) takes the name. Put it inside the popup: PopupName { popup: sheet; name: ... }
Binding {
    // A Popup (or a Dialog: qmllint of Qt 6.4 does not take a Dialog for a Popup).
    required property var popup
    required property string name

    target: popup.contentItem && popup.contentItem.parent ? popup.contentItem.parent.Accessible : null
    property: "name"
    value: name
}
