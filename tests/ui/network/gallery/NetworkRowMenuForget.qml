import QtQuick

// The joined network's menu with the destructive "Forget" highlighted.
NetworkRowMenu {
    highlightedIndex: 1
}
