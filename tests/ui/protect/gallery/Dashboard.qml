import QtQuick
import Yorv

// The protection window's content at the window's default size (a state may set another width).
ProtectView {
    width: 1000
    height: 675
}
