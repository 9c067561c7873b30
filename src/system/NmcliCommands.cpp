#include "NmcliCommands.h"

namespace NmcliCommands {

QStringList listConnections() {
    return {QStringLiteral("-t"), QStringLiteral("-f"), QStringLiteral("NAME,UUID,TYPE,ACTIVE"),
            QStringLiteral("connection"), QStringLiteral("show")};
}

QStringList showIPv4(const QString& uuid) {
    return {QStringLiteral("-t"),
            QStringLiteral("-f"),
            QStringLiteral("IP4"),
            QStringLiteral("connection"),
            QStringLiteral("show"),
            QStringLiteral("uuid"),
            uuid};
}

QStringList listDeviceStates() {
    return {QStringLiteral("-t"), QStringLiteral("-f"), QStringLiteral("TYPE,STATE"),
            QStringLiteral("device")};
}

QStringList showWifiSettings(const QString& uuid) {
    return {QStringLiteral("-t"),
            QStringLiteral("-f"),
            QStringLiteral("802-11-wireless.ssid,802-11-wireless-security.key-mgmt"),
            QStringLiteral("connection"),
            QStringLiteral("show"),
            QStringLiteral("uuid"),
            uuid};
}

QStringList showWifiKey(const QString& uuid) {
    return {QStringLiteral("-s"),
            QStringLiteral("-g"),
            QStringLiteral("802-11-wireless-security.psk"),
            QStringLiteral("connection"),
            QStringLiteral("show"),
            QStringLiteral("uuid"),
            uuid};
}

QStringList activate(const QString& name) {
    return {QStringLiteral("connection"), QStringLiteral("up"), QStringLiteral("id"), name};
}

QStringList deactivate(const QString& name) {
    return {QStringLiteral("connection"), QStringLiteral("down"), QStringLiteral("id"), name};
}

QStringList wifiRadioOff() {
    return {QStringLiteral("radio"), QStringLiteral("wifi"), QStringLiteral("off")};
}

} // namespace NmcliCommands
