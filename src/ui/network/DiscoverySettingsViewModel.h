#pragma once

#include "DiscoverySettingsTimings.h"
#include "NetworkInterfacePreferences.h"
#include "NetworkService.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include <qcoro/qcorotask.h>

class QTimer;
class SystemNetworkingManager;

// The Discovery tab: the computer's network services, the discovery preferences of the selected
// one (loaded when it is selected and written back at once, also after each change), and switching
// a service on or off. The services are listed asynchronously; a new list keeps the selection by
// name, else selects the first service with a router, else the first. After a switch the button
// stays disabled until the services are listed again, refreshAfterSwitch later; a refused switch is
// reported.
class DiscoverySettingsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings window with the system networking manager")

    Q_PROPERTY(QVariantList connectedServices READ connectedServices NOTIFY interfacesChanged)
    Q_PROPERTY(QVariantList notConnectedServices READ notConnectedServices NOTIFY interfacesChanged)
    Q_PROPERTY(QVariantList inactiveServices READ inactiveServices NOTIFY interfacesChanged)
    Q_PROPERTY(QVariantMap selectedInterface READ selectedInterfaceMap NOTIFY selectedInterfaceChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectedInterfaceChanged)
    // The selected service's index in the list (a row's "index"), -1 without one.
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedInterfaceChanged)
    Q_PROPERTY(bool shouldScan READ shouldScan WRITE setShouldScan NOTIFY selectedInterfacePreferencesChanged)
    Q_PROPERTY(bool isSwitching READ isSwitching NOTIFY isSwitchingChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged)

public:
    // The manager is not owned and must outlive the view model.
    explicit DiscoverySettingsViewModel(SystemNetworkingManager& systemNetworkingManager,
                                        DiscoverySettingsTimings timings = {}, QObject* parent = nullptr);

    const QList<NetworkService>& interfaces() const { return interfaces_; }
    const std::optional<NetworkService>& selectedInterface() const { return selectedInterface_; }
    void setSelectedInterface(const std::optional<NetworkService>& service);
    const NetworkInterfacePreferences& selectedInterfacePreferences() const { return preferences_; }
    void setSelectedInterfacePreferences(const NetworkInterfacePreferences& preferences);

    QVariantList connectedServices() const;
    QVariantList notConnectedServices() const;
    QVariantList inactiveServices() const;
    QVariantMap selectedInterfaceMap() const;
    bool hasSelection() const { return selectedInterface_.has_value(); }
    int selectedIndex() const;
    bool shouldScan() const { return preferences_.shouldScan; }
    void setShouldScan(bool value);
    bool isSwitching() const { return isSwitching_; }
    QString errorMessage() const { return error_.value_or(QString()); }
    bool hasError() const { return error_.has_value(); }

    // Lists the services again and applies the list when it arrives.
    Q_INVOKABLE void refreshInterfaces();
    // A row's service, by its index in the list ("index" of a row).
    Q_INVOKABLE void selectService(int index);
    // Switches the selected service on or off; ignored while a switch waits for its refresh.
    Q_INVOKABLE void setSelectedInterfaceEnabled(bool enabled);
    Q_INVOKABLE void clearError();

    void applyInterfaces(const QList<NetworkService>& services);

signals:
    void interfacesChanged();
    void selectedInterfaceChanged();
    void selectedInterfacePreferencesChanged();
    void isSwitchingChanged();
    void errorChanged();

private:
    QCoro::Task<> list();
    QCoro::Task<> switchService(NetworkService service, bool enabled);
    QVariantList services(bool (*belongs)(const NetworkInterface&)) const;
    void setIsSwitching(bool value);
    void setError(const std::optional<QString>& message);

    SystemNetworkingManager& systemNetworkingManager_;
    DiscoverySettingsTimings timings_;
    QList<NetworkService> interfaces_;
    std::optional<NetworkService> selectedInterface_;
    NetworkInterfacePreferences preferences_;
    bool isSwitching_ = false;
    std::optional<QString> error_;
    QTimer* refreshTimer_;
};
