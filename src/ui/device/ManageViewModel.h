#pragma once

#include "DeviceManagerRef.h"
#include "ListenerList.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "UploadLogsViewModel.h"

// The Manage tab: which groups of actions the pane offers in the device manager's current state,
// the last failure of a device action (shown by the action pages' alert), and the device-log upload
// page's view model. Follows the device state while it lives.
class ManageViewModel : public QObject, public Listener {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings window with the device manager")

    Q_PROPERTY(bool showConnectedActions READ showConnectedActions NOTIFY showConnectedActionsChanged)
    Q_PROPERTY(
        bool showAuthenticatedActions READ showAuthenticatedActions NOTIFY showAuthenticatedActionsChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorChanged)
    Q_PROPERTY(bool hasError READ hasError WRITE setHasError NOTIFY hasErrorChanged)
    Q_PROPERTY(UploadLogsViewModel* uploadLogsModel READ uploadLogsModel CONSTANT)

public:
    ManageViewModel(IDeviceManager* deviceManager, const std::optional<QString>& error = std::nullopt,
                    QObject* parent = nullptr);
    ~ManageViewModel() override;

    IDeviceManager* deviceManager() const { return deviceManager_.get(); }
    bool showConnectedActions() const { return showConnectedActions_; }
    bool showAuthenticatedActions() const { return showAuthenticatedActions_; }
    // The message for the user of the stored failure; empty without one.
    QString errorMessage() const { return error_.value_or(QString()); }
    std::optional<QString> error() const { return error_; }
    void setError(const std::optional<QString>& message);
    Q_INVOKABLE void clearError() { setError(std::nullopt); }
    bool hasError() const { return hasError_; }
    void setHasError(bool value);

    // Made on the first read and kept for this view model's life.
    UploadLogsViewModel* uploadLogsModel();

    void refreshActions();

signals:
    void showConnectedActionsChanged();
    void showAuthenticatedActionsChanged();
    void errorChanged();
    void hasErrorChanged();

private:
    DeviceManagerRef deviceManager_;
    IDeviceManager* registeredWith_ = nullptr;
    bool showConnectedActions_ = false;
    bool showAuthenticatedActions_ = false;
    std::optional<QString> error_;
    bool hasError_ = false;
    UploadLogsViewModel* uploadLogsModel_ = nullptr;
};
