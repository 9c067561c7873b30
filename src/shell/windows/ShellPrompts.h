#pragma once

#include "IWindowManager.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

// The shell's shared confirmations and the answers of its alerts.
namespace ShellPrompts {
// Asks "Quit Yorv"; quits when confirmed.
QCoro::Task<> confirmQuit(IWindowManager& windowManager, std::function<void()> quit);

// When the system Wi-Fi reminder comes back for an answer of its alert: 1000 switches Wi-Fi off
// (none), 1001 in 15 minutes, 1002 in 3 hours, anything else at the coming midnight.
std::optional<QDateTime> systemWifiReminderDate(int response, const QDateTime& now);

// The manual-configuration alert's message for a network service and the Orbel's new address.
QString manualConfigurationMessage(const QString& serviceName, const QString& routerIp);

// The Orbel's error alert: its title, and its buttons ("Retry Connection" first, then "Trust New
// Certificate..." when the error is a changed certificate, then "Done").
QString orbelErrorTitle();
QList<AlertButton> orbelErrorButtons(bool offerNewCertificate);

// The confirmation before a changed certificate of the Orbel is trusted: its title and its
// message, which shows the presented and the trusted fingerprints.
QString newCertificateTitle();
QString newCertificateMessage(const QString& presentedFingerprint, const QStringList& pinnedFingerprints);

// The alert when none of the network settings programs could be started: what to open instead.
QString networkSettingsMissingTitle();
QString networkSettingsMissingMessage(const QString& serviceName, const QString& routerIp);

// The desktop's network settings: the first of these programs that starts, with its arguments.
struct SettingsProgram {
    QString program;
    QStringList arguments;
};
const QList<SettingsProgram>& networkSettingsPrograms();
} // namespace ShellPrompts
