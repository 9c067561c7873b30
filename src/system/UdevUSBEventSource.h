#pragma once

#include "IUSBEventSource.h"

struct udev;
struct udev_monitor;
class QSocketNotifier;

// USB devices (subsystem "usb", device type "usb_device") from udev: a monitor on the udev netlink
// socket, watched with a socket notifier, plus an enumeration of what is attached at start.
class UdevUSBEventSource : public IUSBEventSource {
    Q_OBJECT

public:
    explicit UdevUSBEventSource(QObject* parent = nullptr);
    ~UdevUSBEventSource() override;

    // Without udev or its monitor, logs why and reports only what enumeration finds.
    QList<USBDeviceEvent> start() override;

private:
    void receive();

    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
    QSocketNotifier* notifier_ = nullptr;
};
