import QtQuick

// Keeps a popup's clicks (a sheet's, an alert's, a popover's) to the popup. A pointer handler that
// only watches the press (a row's TapHandler) does not keep it from the handlers of the window
// behind the popup, which then act on the same click; this one takes the press wherever nothing
// of the popup took it for itself, and lets any of them have it after. Put it inside the popup:
// PopupClickStop {}
TapHandler {
    gesturePolicy: TapHandler.WithinBounds
    // Never from a control of the popup; any of them may take the point from it.
    grabPermissions: PointerHandler.ApprovesTakeOverByAnything
}
