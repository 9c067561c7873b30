/*
 * Derives the visible action groups from the device state and holds the last error. The
 * constructor registers a listener and refreshes once; later state updates queue another
 * refreshActions() on the event loop, so it does not run inside the manager's notification. The
 * destructor takes the listener off again.
 */
#include "ManageViewModel.h"

#include "UploadLogsViewModel.h"

#include <QPointer>

namespace {

// The actions that need a reachable Orbel are hidden while there is none, or none ready.
bool offersConnectedActions(DeviceState::Case state) {
    switch (state) {
    case DeviceState::detected:
    case DeviceState::initializing:
    case DeviceState::initialized:
    case DeviceState::disconnected:
    case DeviceState::rebootRequired:
        return false;
    // These states keep the actions visible, error and rebooting included; with no default label,
    // the compiler can warn about a state not listed.
    case DeviceState::error:
    case DeviceState::connectedAuthenticated:
    case DeviceState::connectedNotAuthenticated:
    case DeviceState::rebooting:
        break;
    }
    return true;
}

} // namespace

ManageViewModel::ManageViewModel(IDeviceManager* deviceManager, const std::optional<QString>& error,
                                 QObject* parent)
    : QObject(parent)
    , deviceManager_(deviceManager) {
    setError(error);
    if (IDeviceManager* manager = deviceManager_.get()) {
        registeredWith_ = manager;
        QPointer<ManageViewModel> self(this);
        manager->addListener(*this, [self](const DeviceUpdate& update) {
            if (update.kind() != DeviceUpdate::Kind::deviceState) {
                return;
            }
            // The queued call carries no state: refreshActions() reads the current one, so several
            // queued updates end in the same result.
            QMetaObject::invokeMethod(
                self.data(),
                [self] {
                    if (self) {
                        self->refreshActions();
                    }
                },
                Qt::QueuedConnection);
        });
    }
    refreshActions();
}

ManageViewModel::~ManageViewModel() {
    // get() is null once a manager that is a QObject is destroyed, so no call goes to a dead one.
    if (IDeviceManager* manager = deviceManager_.get(); manager && manager == registeredWith_) {
        manager->removeListener(*this);
    }
}

void ManageViewModel::refreshActions() {
    const IDeviceManager* manager = deviceManager_.get();
    const auto state = [manager] {
        return manager ? manager->deviceState().kind() : DeviceState::disconnected;
    };
    // connectedAuthenticated shows both groups, connectedNotAuthenticated only the first, and
    // disconnected, also used without a manager, neither.
    showConnectedActions_ = offersConnectedActions(state());
    emit showConnectedActionsChanged();
    showAuthenticatedActions_ = state() == DeviceState::connectedAuthenticated;
    emit showAuthenticatedActionsChanged();
}

void ManageViewModel::setError(const std::optional<QString>& message) {
    error_ = message;
    emit errorChanged();
    // Raised after the message is stored, so an alert that opens on hasError finds its text.
    setHasError(message.has_value());
}

void ManageViewModel::setHasError(bool value) {
    hasError_ = value;
    emit hasErrorChanged();
}

UploadLogsViewModel* ManageViewModel::uploadLogsModel() {
    if (!uploadLogsModel_) {
        // Gets the manager present at the first read; this object is the parent and deletes it.
        uploadLogsModel_ = new UploadLogsViewModel(deviceManager_.get(), this);
    }
    return uploadLogsModel_;
}
