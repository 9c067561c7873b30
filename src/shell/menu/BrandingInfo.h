#pragma once

#include "OrbelConfiguration.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// The identity texts of the menu's header row, in the order taps cycle through them: the app's
// version, then (with a configuration) the Orbel's software version, serial number and kind.
namespace BrandingInfo {
// "Orbel Client v<version>", or "Unknown Client Version" for an empty version.
QString appVersionText(const QString& appVersion);
QStringList lines(const std::optional<OrbelConfiguration>& configuration, const QString& appVersion);
// The maker line under the information line; follows the calendar year.
QString makerLine(const QDate& today = QDate::currentDate());
} // namespace BrandingInfo
