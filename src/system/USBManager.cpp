/*
 * Turns raw device events into printed status lines and notices about the Orbel. Devices already
 * attached and those that come later both pass through handleDeviceEvent, which keeps one map of
 * names by path: an arrival fills an entry and the matching removal takes it out.
 */
#include "USBManager.h"

#include "StatusLine.h"
#include "UdevUSBEventSource.h"

USBManager::USBManager(std::unique_ptr<IUSBEventSource> source)
    : source_(source ? std::move(source) : std::make_unique<UdevUSBEventSource>()) {}

USBManager::~USBManager() = default;

void USBManager::startMonitoring() {
    if (started_) {
        return;
    }
    started_ = true;
    // Connected before start(), so that an event emitted while the source starts is not lost.
    QObject::connect(source_.get(), &IUSBEventSource::deviceEvent, source_.get(),
                     [this](const USBDeviceEvent& event) { handleDeviceEvent(event); });
    const QList<USBDeviceEvent> attached = source_->start();
    for (const USBDeviceEvent& event : attached) {
        handleDeviceEvent(event);
    }
}

void USBManager::handleDeviceEvent(const USBDeviceEvent& event) {
    const bool added = event.action == USBDeviceEvent::Action::added;
    QString name;
    if (added) {
        name = event.product.value_or(unknownDeviceName);
        namesByPath_.insert(event.devicePath, name);
    } else {
        name = namesByPath_.take(event.devicePath);
        // A path never seen gives a null name, and the removal event's own product name is used
        // instead.
        if (name.isNull()) {
            name = event.product.value_or(unknownDeviceName);
        }
    }
    printStatusLine((added ? QStringLiteral("device added: ") : QStringLiteral("device removed: ")) + name);
    if (name == orbelProductName) {
        listeners.publish(added ? USBUpdate::deviceConnected : USBUpdate::deviceDisconnected);
    }
}
