/*
 * Reports USB devices from libudev in two ways: start returns those already attached, and receive
 * emits a signal when the monitor's socket brings an add or a remove. The monitor is set up before
 * the enumeration, so a device plugged in between is not missed, though it can then appear in
 * both. The udev objects are counted references, each released by its own unref call.
 */
#include "UdevUSBEventSource.h"

#include "DebugManager.h"

#include <QSocketNotifier>

#include <libudev.h>

namespace {
const char* const subsystem = "usb";
const char* const deviceType = "usb_device";

std::optional<QString> productOf(udev_device* device) {
    const char* product = udev_device_get_sysattr_value(device, "product");
    if (!product) {
        return std::nullopt;
    }
    return QString::fromUtf8(product);
}
} // namespace

UdevUSBEventSource::UdevUSBEventSource(QObject* parent)
    : IUSBEventSource(parent)
    , udev_(udev_new()) {}

// The notifier goes first because it watches the monitor's descriptor, which closes with the
// monitor; the udev context goes last.
UdevUSBEventSource::~UdevUSBEventSource() {
    delete notifier_;
    if (monitor_) {
        udev_monitor_unref(monitor_);
    }
    if (udev_) {
        udev_unref(udev_);
    }
}

QList<USBDeviceEvent> UdevUSBEventSource::start() {
    if (!udev_) {
        Log::error(QStringLiteral("Cannot watch USB devices: udev is not available"));
        return {};
    }
    // A later call keeps a working monitor and only enumerates again. After a failure monitor_ is
    // null, so the next call tries anew.
    if (!monitor_) {
        monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
        if (!monitor_ ||
            udev_monitor_filter_add_match_subsystem_devtype(monitor_, subsystem, deviceType) < 0 ||
            udev_monitor_enable_receiving(monitor_) < 0) {
            Log::error(QStringLiteral("Cannot watch USB devices: the udev monitor does not start"));
            if (monitor_) {
                udev_monitor_unref(monitor_);
                monitor_ = nullptr;
            }
        } else {
            notifier_ = new QSocketNotifier(udev_monitor_get_fd(monitor_), QSocketNotifier::Read);
            connect(notifier_, &QSocketNotifier::activated, this, &UdevUSBEventSource::receive);
        }
    }

    QList<USBDeviceEvent> attached;
    udev_enumerate* enumeration = udev_enumerate_new(udev_);
    if (!enumeration) {
        return attached;
    }
    udev_enumerate_add_match_subsystem(enumeration, subsystem);
    // The usb subsystem also holds the interfaces of each device; the device type keeps those out.
    udev_enumerate_add_match_property(enumeration, "DEVTYPE", deviceType);
    udev_enumerate_scan_devices(enumeration);
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumeration)) {
        udev_device* device = udev_device_new_from_syspath(udev_, udev_list_entry_get_name(entry));
        // A device unplugged since the scan can no longer be opened by its path and is left out.
        if (!device) {
            continue;
        }
        // The strings belong to the udev device, so they are copied into QStrings before it is
        // released.
        attached.append({USBDeviceEvent::Action::added, QString::fromUtf8(udev_device_get_devpath(device)),
                         productOf(device)});
        udev_device_unref(device);
    }
    udev_enumerate_unref(enumeration);
    return attached;
}

void UdevUSBEventSource::receive() {
    udev_device* device = udev_monitor_receive_device(monitor_);
    if (!device) {
        return;
    }
    const char* actionText = udev_device_get_action(device);
    const QString action = actionText ? QString::fromLatin1(actionText) : QString();
    // Other actions, such as bind or change, do not alter what is attached and are dropped.
    if (action == QStringLiteral("add") || action == QStringLiteral("remove")) {
        emit deviceEvent({action == QStringLiteral("add") ? USBDeviceEvent::Action::added
                                                          : USBDeviceEvent::Action::removed,
                          QString::fromUtf8(udev_device_get_devpath(device)), productOf(device)});
    }
    udev_device_unref(device);
}
