#include "PlatformHelpers.h"

#include "DebugManager.h"

#include <QDesktopServices>
#include <QUrl>

void PlatformHelpers::openURL(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    if (address.isEmpty() || !url.isValid() || url.isRelative()) {
        Log::error(QStringLiteral("Could not open URL: ") + address);
        return;
    }
    QDesktopServices::openUrl(url);
}
