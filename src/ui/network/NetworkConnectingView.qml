import Yorv

// The progress of a join: "Connecting to <SSID>..." under a large indicator.
LoadingOverlay {
    property string ssid

    message: "Connecting to " + (ssid.length > 0 ? OutsideText.line(ssid) : "network") + "..."
}
