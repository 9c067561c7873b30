#pragma once

#include "IUSBEventSource.h"
#include "IUSBManager.h"

#include <QHash>

#include <memory>

// Recognises the Orbel's USB device by its product name alone ("Yorv Tarnic Orbel", whole and
// exact), prints every device that comes or goes, and publishes deviceConnected or
// deviceDisconnected for the Orbel. A device's name is remembered by its path while it is attached,
// so its removal is recognised even when the removal event no longer carries the name.
class USBManager : public IUSBManager {
public:
    static inline const QString orbelProductName = QStringLiteral("Yorv Tarnic Orbel");
    static inline const QString unknownDeviceName = QStringLiteral("Unknown Device");

    // Without a source, the system's udev is used.
    explicit USBManager(std::unique_ptr<IUSBEventSource> source = nullptr);
    ~USBManager() override;

    void startMonitoring() override;

private:
    void handleDeviceEvent(const USBDeviceEvent& event);

    std::unique_ptr<IUSBEventSource> source_;
    QHash<QString, QString> namesByPath_;
    bool started_ = false;
};
