#pragma once

#include "IDeviceManager.h"

#include <QObject>
#include <QPointer>

// A reference to the device manager that does not keep it alive: once a manager that is a
// QObject is destroyed, get() gives null. A manager that is not a QObject cannot be followed and
// is taken to outlive the reference.
class DeviceManagerRef {
public:
    DeviceManagerRef(IDeviceManager* manager = nullptr)
        : manager_(manager)
        , object_(dynamic_cast<QObject*>(manager))
        , followed_(object_ != nullptr) {}

    IDeviceManager* get() const {
        if (followed_ && object_.isNull()) {
            return nullptr;
        }
        return manager_;
    }

private:
    IDeviceManager* manager_;
    QPointer<QObject> object_;
    bool followed_;
};
