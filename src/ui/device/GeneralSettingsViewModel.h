#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

class AppUpdater;
class IAutostartManager;

// The General tab: four behaviour switches kept in the settings, launch at login, and the
// application's update check. The switches are read once, when the view model is made, and each
// change is written at once under its settings key.
class GeneralSettingsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool systemWifiManagement READ systemWifiManagement WRITE setSystemWifiManagement NOTIFY
                   systemWifiManagementChanged)
    Q_PROPERTY(bool autofillPasswordWarning READ autofillPasswordWarning WRITE setAutofillPasswordWarning
                   NOTIFY autofillPasswordWarningChanged)
    Q_PROPERTY(
        bool autofillPassword READ autofillPassword WRITE setAutofillPassword NOTIFY autofillPasswordChanged)
    Q_PROPERTY(bool geocodeBlockedIPs READ geocodeBlockedIPs WRITE setGeocodeBlockedIPs NOTIFY
                   geocodeBlockedIPsChanged)
    Q_PROPERTY(bool launchAtLogin READ launchAtLogin WRITE setLaunchAtLogin NOTIFY launchAtLoginChanged)
    Q_PROPERTY(QString launchAtLoginError READ launchAtLoginError NOTIFY launchAtLoginErrorChanged)
    Q_PROPERTY(bool showLaunchAtLoginError READ showLaunchAtLoginError WRITE setShowLaunchAtLoginError NOTIFY
                   launchAtLoginErrorChanged)
    Q_PROPERTY(bool isCheckingForUpdates READ isCheckingForUpdates NOTIFY updateStateChanged)
    Q_PROPERTY(bool updateAvailable READ updateAvailable NOTIFY updateStateChanged)
    Q_PROPERTY(QString updateStatusText READ updateStatusText NOTIFY updateStateChanged)
    Q_PROPERTY(QString updateNotes READ updateNotes NOTIFY updateStateChanged)

public:
    // The application's own autostart entry and updater.
    explicit GeneralSettingsViewModel(QObject* parent = nullptr);
    // Tests give their own; the updater is created idle and is not owned when given.
    GeneralSettingsViewModel(std::shared_ptr<IAutostartManager> autostart, AppUpdater* updater,
                             QObject* parent = nullptr);
    ~GeneralSettingsViewModel() override;

    bool systemWifiManagement() const { return systemWifiManagement_; }
    void setSystemWifiManagement(bool value);
    bool autofillPasswordWarning() const { return autofillPasswordWarning_; }
    void setAutofillPasswordWarning(bool value);
    bool autofillPassword() const { return autofillPassword_; }
    void setAutofillPassword(bool value);
    bool geocodeBlockedIPs() const { return geocodeBlockedIPs_; }
    void setGeocodeBlockedIPs(bool value);

    bool launchAtLogin() const { return launchAtLogin_; }
    // Registers or unregisters; after a failure the switch shows the real state again and the
    // error is offered to an alert.
    void setLaunchAtLogin(bool value);
    QString launchAtLoginError() const { return launchAtLoginError_; }
    bool showLaunchAtLoginError() const { return showLaunchAtLoginError_; }
    void setShowLaunchAtLoginError(bool value);

    AppUpdater* updater() const { return updater_; }
    bool isCheckingForUpdates() const;
    bool updateAvailable() const;
    QString updateStatusText() const;
    QString updateNotes() const;
    // Starts the updater, then a check started by the user; one check at a time.
    Q_INVOKABLE void checkForUpdates();
    Q_INVOKABLE void installUpdate();

signals:
    void systemWifiManagementChanged();
    void autofillPasswordWarningChanged();
    void autofillPasswordChanged();
    void geocodeBlockedIPsChanged();
    void launchAtLoginChanged();
    void launchAtLoginErrorChanged();
    void updateStateChanged();

private:
    void load();

    std::shared_ptr<IAutostartManager> autostart_;
    AppUpdater* updater_;
    bool systemWifiManagement_ = false;
    bool autofillPasswordWarning_ = true;
    bool autofillPassword_ = true;
    bool geocodeBlockedIPs_ = true;
    bool launchAtLogin_ = false;
    QString launchAtLoginError_;
    bool showLaunchAtLoginError_ = false;
};
