/*
 * Runs one device action at a time as a coroutine and reports its progress through signals.
 * start() launches run() and drops the task, which QCoro lets run on to its end. run() raises the
 * loading flag, awaits the manager and lowers the flag again; canStart() is false in between,
 * which turns further starts away.
 */
#include "DeviceActionRunner.h"

#include "GraphemeCount.h"
#include "ManageViewModel.h"
#include "YorvError.h"

DeviceActionRunner::DeviceActionRunner(QObject* parent)
    : QObject(parent) {}

void DeviceActionRunner::setModel(ManageViewModel* model) {
    model_ = model;
    emit modelChanged();
}

void DeviceActionRunner::setAction(Action action) {
    action_ = action;
    emit actionChanged();
    emit canStartChanged();
}

void DeviceActionRunner::setCode(const QString& code) {
    code_ = code;
    emit codeChanged();
    emit canStartChanged();
}

bool DeviceActionRunner::canStart() const {
    if (isLoading_) {
        return false;
    }
    // Reboot and erase ignore the code; a factory reset with 23 or 25 graphemes gives false, with
    // 24 true.
    return action_ != FactoryReset || graphemeCount(code_) == resetCodeLength;
}

void DeviceActionRunner::start() {
    run();
}

QCoro::Task<> DeviceActionRunner::run() {
    if (!canStart()) {
        co_return;
    }
    setLoading(true);
    // The code goes as typed: no trimming, no case change.
    const QString code = code_;
    // Setters can still change the fields during the await, and both objects can be destroyed, so
    // the steps after it use copies and guarded pointers kept in the coroutine.
    const Action action = action_;
    QPointer<DeviceActionRunner> self(this);
    QPointer<ManageViewModel> model = model_;
    IDeviceManager* manager = model ? model->deviceManager() : nullptr;
    std::optional<QString> failure;
    if (manager) {
        try {
            switch (action) {
            case Reboot:
                co_await manager->rebootDevice();
                break;
            case Erase:
                co_await manager->eraseDevice();
                break;
            case FactoryReset:
                co_await manager->factoryReset(code);
                break;
            }
        } catch (const std::exception& error) {
            failure = displayMessage(error);
        }
    }
    // A failure reaches the view model even when the page has closed meanwhile.
    if (failure && model) {
        model->setError(failure);
    }
    if (self) {
        setLoading(false);
    }
}

void DeviceActionRunner::setLoading(bool value) {
    isLoading_ = value;
    emit isLoadingChanged();
    emit canStartChanged();
}
