/*
 * Formats the header texts from the values passed in and keeps no state, so equal input gives
 * equal text.
 */
#include "BrandingInfo.h"

QString BrandingInfo::appVersionText(const QString& appVersion) {
    if (appVersion.isEmpty()) {
        return QStringLiteral("Unknown Client Version");
    }
    return QStringLiteral("Orbel Client v") + appVersion;
}

QStringList BrandingInfo::lines(const std::optional<OrbelConfiguration>& configuration,
                                const QString& appVersion) {
    // The app's version goes in before the configuration is checked, so the list is never empty
    // and brandingEntry can take its first element.
    QStringList texts{appVersionText(appVersion)};
    if (!configuration) {
        return texts;
    }
    const OrbelInfo& info = configuration->info;
    // A kind other than gateway gets the second name.
    texts << QStringLiteral("Orbel v") + info.softwareVersion.description()
          << QStringLiteral("Serial: ") + info.serialNumber
          << (info.orbelType == OrbelType::gateway ? QStringLiteral("Fennic Orbel")
                                                   : QStringLiteral("Tarnic Orbel"));
    return texts;
}

QString BrandingInfo::makerLine(const QDate& today) {
    return QStringLiteral("\u00A9 %1 Yorv").arg(today.year());
}
