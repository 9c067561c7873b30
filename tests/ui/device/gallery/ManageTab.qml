import QtQuick
import Yorv

// The tab's root view at the settings window's minimum content size.
ManageView {
    width: 800
    height: 525
}
