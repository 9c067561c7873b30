#pragma once

#include "WifiNetwork.h"

#include <QSize>
#include <QString>

#include <optional>

class IDeviceManager;
class INetworkManager;
class SystemNetworkingManager;

// The kinds of window the app shows, one window of each at most.
enum class WindowKind { protect, settings, onboarding, connectWifi, connectHiddenNetwork };

// What a window's content is built from: the managers of the request (those it needs) and, for
// the Wi-Fi password window, the network.
struct WindowRequest {
    WindowKind kind = WindowKind::protect;
    INetworkManager* networkManager = nullptr;
    IDeviceManager* deviceManager = nullptr;
    SystemNetworkingManager* systemNetworkingManager = nullptr;
    std::optional<WifiNetwork> network;
};

// The fixed look of each kind: title, first size, minimum size (empty: none), fixed size, and
// whether closing the window releases it and its content (the next show builds them again)
// rather than keeping them for the next show.
struct WindowLook {
    QString title;
    QSize size;
    QSize minimumSize;
    bool fixedSize = false;
    bool releasedOnClose = false;

    // The least size its content is laid out at (a smaller window scrolls it): a fixed window's
    // size, else its minimum size (none: any).
    QSize contentSize() const;

    static WindowLook of(WindowKind kind);
};
