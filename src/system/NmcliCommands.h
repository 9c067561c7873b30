#pragma once

#include <QString>
#include <QStringList>

// The argument lists of every NetworkManager command the system runs. Names and ids from outside
// are single arguments, after a keyword ("id", "uuid") so that nmcli never reads them as options.
namespace NmcliCommands {

inline const QString program = QStringLiteral("nmcli");

// NAME:UUID:TYPE:ACTIVE of every connection profile.
QStringList listConnections();
// The IPv4 group (addresses, gateway) of one profile's active connection.
QStringList showIPv4(const QString& uuid);
// TYPE:STATE of every network device.
QStringList listDeviceStates();
// The SSID and key management of one profile.
QStringList showWifiSettings(const QString& uuid);
// The pre-shared key of one profile (a secret: never log its output).
QStringList showWifiKey(const QString& uuid);
// Activates (or re-activates) the profile with that id.
QStringList activate(const QString& name);
// Deactivates the profile with that id.
QStringList deactivate(const QString& name);
// Switches the Wi-Fi radio off.
QStringList wifiRadioOff();

} // namespace NmcliCommands
