/*
 * Supplies the texts, buttons and answer handling of the shell's alerts. Most functions only build
 * a value for the caller to show, while confirmQuit runs its alert itself through the window
 * manager it is given. Button order matters throughout, since an answer is a position counted from
 * firstButtonResponse.
 */
#include "ShellPrompts.h"

#include "DeviceDate.h"

#include <QTimeZone>

// The quit function is held by value and so lives as long as the coroutine; the window manager is
// a reference and has to outlive the wait for the answer.
QCoro::Task<> ShellPrompts::confirmQuit(IWindowManager& windowManager, std::function<void()> quit) {
    const QString title = QStringLiteral("Quit Yorv");
    const QString message =
        QStringLiteral("Are you sure you want to quit?\n\nIn order to manage your Yorv Orbel and "
                       "receive security alerts, the app must be running.");
    const bool confirmed =
        co_await windowManager.confirm(title, message, QStringLiteral("Quit"), AlertStyle::informational);
    // Calling an empty std::function would throw, so it is tested along with the answer.
    if (confirmed && quit) {
        quit();
    }
}

// With the first button at 1000, that answer gives no date, 1001 gives 15 minutes from now and
// 1002 gives 3 hours. Any other number gives the start of the next day.
std::optional<QDateTime> ShellPrompts::systemWifiReminderDate(int response, const QDateTime& now) {
    switch (response) {
    case IWindowManager::firstButtonResponse:
        return std::nullopt;
    case IWindowManager::firstButtonResponse + 1:
        return adding(now, CalendarComponent::minute, 15);
    case IWindowManager::firstButtonResponse + 2:
        return adding(now, CalendarComponent::hour, 3);
    default: {
        const QDateTime tomorrow = adding(now, CalendarComponent::day, 1);
        // A clock change can skip midnight in some time zones; startOfDay then gives the first
        // moment that exists. From 22:10 on the 4th the result is the start of the 5th, in the
        // same zone.
        return tomorrow.date().startOfDay(tomorrow.timeZone());
    }
    }
}

QString ShellPrompts::manualConfigurationMessage(const QString& serviceName, const QString& routerIp) {
    // The parts are joined with + rather than filled in by arg, so a service name containing "%1"
    // comes out unchanged.
    return QStringLiteral(
               "Your Orbel has updated to a static IP address. To continue using it with this computer, "
               "you'll need to manually configure the \"") +
           serviceName +
           QStringLiteral("\" service in your desktop's network settings.\n  \nThe new Router address of the "
                          "Orbel is: ") +
           routerIp +
           QStringLiteral("\n\nIf you believe this is in error, please contact your administrator.");
}

QString ShellPrompts::networkSettingsMissingTitle() {
    return QStringLiteral("Network Settings Could Not Be Opened");
}

QString ShellPrompts::networkSettingsMissingMessage(const QString& serviceName, const QString& routerIp) {
    return QStringLiteral(
               "Open your desktop's network settings yourself (for example Settings, then Network, or "
               "the program \"Advanced Network Configuration\") and configure the \"") +
           serviceName + QStringLiteral("\" service there.\n\nThe new Router address of the Orbel is: ") +
           routerIp;
}

QString ShellPrompts::orbelErrorTitle() {
    return QStringLiteral("Unexpected Error");
}

QList<AlertButton> ShellPrompts::orbelErrorButtons(bool offerNewCertificate) {
    QList<AlertButton> buttons{AlertButton{QStringLiteral("Retry Connection"), QStringLiteral("\r")},
                               AlertButton{QStringLiteral("Done"), QString()}};
    // The insertion moves Done along: without it Done answers 1001, with it the certificate button
    // is 1001 and Done is 1002. Whoever reads the answer has to know which list was shown.
    if (offerNewCertificate) {
        buttons.insert(1, AlertButton{QStringLiteral("Trust New Certificate..."), QString()});
    }
    return buttons;
}

QString ShellPrompts::newCertificateTitle() {
    return QStringLiteral("Trust the Orbel's New Certificate?");
}

QString ShellPrompts::newCertificateMessage(const QString& presentedFingerprint,
                                            const QStringList& pinnedFingerprints) {
    // The two-argument arg fills both places in one pass, so nothing in the first text is taken
    // for a marker. Pinned fingerprints get a line each, and an empty list leaves the last heading
    // with nothing under it.
    return QStringLiteral(
               "Trust it only if you replaced or reset your Orbel. Another device at the Orbel's address "
               "could present a certificate of its own.\n\nNew certificate (SHA-256):\n%1\n\nTrusted "
               "until now (SHA-256):\n%2")
        .arg(presentedFingerprint, pinnedFingerprints.join(u'\n'));
}

const QList<ShellPrompts::SettingsProgram>& ShellPrompts::networkSettingsPrograms() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QList<SettingsProgram> programs{
        {QStringLiteral("nm-connection-editor"), {}},
        {QStringLiteral("gnome-control-center"), {QStringLiteral("network")}},
        {QStringLiteral("systemsettings"), {QStringLiteral("kcm_networkmanagement")}},
        {QStringLiteral("xfce4-settings-manager"), {}},
    };
    return programs;
}
