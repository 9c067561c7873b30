import Yorv

// What the Wi-Fi list shows while the Orbel scans.
LoadingOverlay {
    message: "Scanning For Networks..."
}
