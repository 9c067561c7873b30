/*
 * Builds error reports on the virtual showAlert, with the button pair from confirmButtons.
 */
#include "IWindowManager.h"

#include "ShellStrings.h"

QCoro::Task<> IWindowManager::report(QString title, QString message) {
    const QString ok = ShellStrings::common(QStringLiteral("ok"), QStringLiteral("OK"));
    // The number of the chosen button is dropped: the awaiting caller resumes whatever the answer
    // was.
    co_await showAlert(title, message, confirmButtons(ok), AlertStyle::critical);
}

QList<AlertButton> IWindowManager::confirmButtons(const QString& confirmTitle) {
    return {AlertButton{confirmTitle, QStringLiteral("\r")},
            AlertButton{ShellStrings::common(QStringLiteral("cancel"), QStringLiteral("Cancel")),
                        QStringLiteral("\x1b")}};
}
