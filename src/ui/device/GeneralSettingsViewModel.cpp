/*
 * Mirrors stored preferences, the autostart entry and the updater's state as bindable properties.
 * load() fills the fields during construction; after that each preference setter ignores an equal
 * value, and otherwise updates the field, writes the setting and then emits, so a listener finds
 * the new value in place. Launch at login goes through the autostart manager instead and can fail.
 * The update texts are worked out from the updater on each read, and its stateChanged is passed on
 * as updateStateChanged to make QML read them again.
 */
#include "GeneralSettingsViewModel.h"

#include "AppUpdater.h"
#include "AutostartManager.h"
#include "DebugManager.h"
#include "PackageKitInstaller.h"
#include "SystemTaskError.h"
#include "UserSettingsManager.h"

#include <QCoreApplication>

GeneralSettingsViewModel::GeneralSettingsViewModel(QObject* parent)
    : GeneralSettingsViewModel(std::make_shared<AutostartManager>(QCoreApplication::applicationName(),
                                                                  QCoreApplication::applicationFilePath()),
                               nullptr, parent) {
    // The delegated constructor got no updater and so connected nothing; this one is made with the
    // view model as its parent, which owns it, and is connected here once.
    updater_ = new AppUpdater(AppUpdater::Configuration::fromSettings(),
                              std::make_shared<PackageKitInstaller>(), this);
    connect(updater_, &AppUpdater::stateChanged, this, &GeneralSettingsViewModel::updateStateChanged);
}

GeneralSettingsViewModel::GeneralSettingsViewModel(std::shared_ptr<IAutostartManager> autostart,
                                                   AppUpdater* updater, QObject* parent)
    : QObject(parent)
    , autostart_(std::move(autostart))
    , updater_(updater) {
    if (updater_) {
        connect(updater_, &AppUpdater::stateChanged, this, &GeneralSettingsViewModel::updateStateChanged);
    }
    load();
}

GeneralSettingsViewModel::~GeneralSettingsViewModel() = default;

void GeneralSettingsViewModel::load() {
    const UserSettingsManager& settings = UserSettingsManager::shared();
    systemWifiManagement_ = settings.systemWifiManagement();
    autofillPasswordWarning_ = settings.autofillPasswordWarning();
    autofillPassword_ = settings.autofillPassword();
    geocodeBlockedIPs_ = settings.geocodeBlockedIPAddresses();
    // Read from the autostart entry, not from the settings; without a manager it is off.
    launchAtLogin_ = autostart_ && autostart_->isEnabled();
}

void GeneralSettingsViewModel::setSystemWifiManagement(bool value) {
    if (value == systemWifiManagement_) {
        return;
    }
    systemWifiManagement_ = value;
    UserSettingsManager::shared().setSystemWifiManagement(value);
    emit systemWifiManagementChanged();
}

void GeneralSettingsViewModel::setAutofillPasswordWarning(bool value) {
    if (value == autofillPasswordWarning_) {
        return;
    }
    autofillPasswordWarning_ = value;
    UserSettingsManager::shared().setAutofillPasswordWarning(value);
    emit autofillPasswordWarningChanged();
}

void GeneralSettingsViewModel::setAutofillPassword(bool value) {
    if (value == autofillPassword_) {
        return;
    }
    autofillPassword_ = value;
    UserSettingsManager::shared().setAutofillPassword(value);
    emit autofillPasswordChanged();
}

void GeneralSettingsViewModel::setGeocodeBlockedIPs(bool value) {
    if (value == geocodeBlockedIPs_) {
        return;
    }
    geocodeBlockedIPs_ = value;
    UserSettingsManager::shared().setGeocodeBlockedIPAddresses(value);
    emit geocodeBlockedIPsChanged();
}

void GeneralSettingsViewModel::setLaunchAtLogin(bool value) {
    // Emits even when nothing changes: a switch the user has flipped could otherwise go on showing
    // a value that was not taken, as when there is no autostart manager.
    if (value == launchAtLogin_ || !autostart_) {
        emit launchAtLoginChanged();
        return;
    }
    try {
        autostart_->setEnabled(value);
        launchAtLogin_ = value;
    } catch (const SystemTaskError& error) {
        Log::error(QStringLiteral("Login Item Failure: %1").arg(error.message()));
        // Asks the manager again rather than assuming the old value: if switching on failed and
        // the entry is still off, the field stays false.
        launchAtLogin_ = autostart_->isEnabled();
        launchAtLoginError_ = error.message();
        // The text is stored first, as this call emits the one signal that announces both the
        // message and the flag.
        setShowLaunchAtLoginError(true);
    }
    // Also after a failure: the switch the user flipped goes back to the real state.
    emit launchAtLoginChanged();
}

void GeneralSettingsViewModel::setShowLaunchAtLoginError(bool value) {
    showLaunchAtLoginError_ = value;
    emit launchAtLoginErrorChanged();
}

bool GeneralSettingsViewModel::isCheckingForUpdates() const {
    return updater_ && updater_->isBusy();
}

bool GeneralSettingsViewModel::updateAvailable() const {
    return updater_ && updater_->state() == AppUpdater::updateAvailable;
}

QString GeneralSettingsViewModel::updateStatusText() const {
    if (!updater_) {
        return {};
    }
    switch (updater_->state()) {
    case AppUpdater::idle:
        return {};
    case AppUpdater::checking:
        return QStringLiteral("Checking for updates…");
    case AppUpdater::upToDate:
        return QStringLiteral("This is the latest version.");
    case AppUpdater::updateAvailable:
        // Relies on the updater holding an update in this state; a version of 2.1 gives "Version
        // 2.1 is available."
        return QStringLiteral("Version %1 is available.").arg(updater_->availableUpdate()->version);
    case AppUpdater::downloading:
        return QStringLiteral("Downloading the update…");
    case AppUpdater::installing:
        return QStringLiteral("Installing the update…");
    case AppUpdater::installed:
        return QStringLiteral("The update is installed. It takes effect when the app starts again.");
    case AppUpdater::failed:
        return updater_->errorMessage();
    }
    return {};
}

QString GeneralSettingsViewModel::updateNotes() const {
    // updateAvailable() is false without an updater, so it guards the access; the notes turn empty
    // once the state moves on, for example to downloading.
    return updateAvailable() ? updater_->availableUpdate()->notes : QString();
}

void GeneralSettingsViewModel::checkForUpdates() {
    if (!updater_ || updater_->isBusy()) {
        return;
    }
    // Neither constructor starts the updater, so it is started here before the check, on every
    // accepted call.
    updater_->start();
    updater_->checkForUpdates();
}

void GeneralSettingsViewModel::installUpdate() {
    if (updater_) {
        updater_->installUpdate();
    }
}
