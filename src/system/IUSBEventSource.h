#pragma once

#include "USBDeviceEvent.h"

#include <QList>
#include <QObject>

// Where USB device events come from.
class IUSBEventSource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    // Starts listening and returns the USB devices attached at this moment, as added events.
    virtual QList<USBDeviceEvent> start() = 0;

signals:
    void deviceEvent(const USBDeviceEvent& event);
};
