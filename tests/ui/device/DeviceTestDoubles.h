#pragma once

#include "FakeDeviceManager.h"

#include <QObject>

#include <memory>

class ComputersViewModel;
class ManageViewModel;

// What the Quick Tests of the device tabs build their views on (QML singleton "DeviceDoubles" of
// "Orbel.DeviceTest"): view models over a fake device manager in a chosen state.
class DeviceTestDoubles : public QObject {
    Q_OBJECT
    Q_PROPERTY(int deleteCalls READ deleteCalls)
    Q_PROPERTY(QString lastDeleted READ lastDeleted)
    // What the device actions sent: "reboot", "erase", "factoryReset:<code>".
    Q_PROPERTY(QStringList actions READ actions)

public:
    // A device state case (DeviceState::Case as a number).
    Q_INVOKABLE ManageViewModel* manageModel(int state);
    // This computer's user and `others` more; every call to the Orbel answers at once.
    Q_INVOKABLE ComputersViewModel* computersModel(int others);
    // This computer's user and one more, both with `text` as their name and operating system.
    Q_INVOKABLE ComputersViewModel* computersModelNamed(const QString& text);
    // Nothing known yet and every call held until release(): the first load.
    Q_INVOKABLE ComputersViewModel* loadingComputersModel();
    Q_INVOKABLE void release();

    int deleteCalls() const { return manager_.deleteCalls; }
    QString lastDeleted() const { return manager_.lastDeleted; }
    QStringList actions() const { return manager_.actions; }

private:
    ComputersViewModel* makeComputersModel();

    FakeDeviceManager manager_;
};
