#include "WirelessConnection.h"

QString wirelessStatusImageName(const std::optional<WirelessConnection>& connection) {
    if (!connection) {
        return QStringLiteral("WifiNotConnected");
    }
    const auto strength = connection->network.signalStrength();
    // A wireless connection always has its connected access point, so its strength is known.
    return QStringLiteral("WifiBars") +
           (strength ? strength->name : rawValue(SignalStrengthThreshold::terrible)) +
           QStringLiteral("Strength");
}
