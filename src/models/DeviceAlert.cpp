/*
 * Translates the numeric alert codes of the event channel into DeviceAlert values and gives each
 * case a name for logs. A socket alert goes through the code table first; a code without an entry
 * ends there with no alert. Only the blocked-address case then reads the alert's data and
 * timestamp, while the others keep nothing but their kind. Both constructors keep one rule: the
 * payload is present exactly when the kind is countryIPBlocked.
 */
#include "DeviceAlert.h"

#include "DeviceDate.h"
#include "SocketAlert.h"

namespace {
using Kind = DeviceAlert::Kind;

// One row of the table that kindForCode searches.
struct CodeEntry {
    qint64 code;
    Kind kind;
};

// Several codes may share a case: 31 and 33 both give softwareUpdateFailed, so the code cannot be
// recovered from the kind. Codes must not repeat, because the first matching row wins.
constexpr CodeEntry codeTable[] = {
    {1, Kind::networkAdded},
    {4, Kind::securityAlert},
    {7, Kind::forwardingEnabled},
    {9, Kind::scanStarted},
    {10, Kind::scanEnded},
    {12, Kind::captivePortalTimedOut},
    {13, Kind::captivePortalDetected},
    {15, Kind::internetBlockedByPolicy},
    {16, Kind::captivePortalNotSupported},
    {17, Kind::countryIPBlocked},
    {18, Kind::haverelFailed},
    {26, Kind::logsUploaded},
    {27, Kind::rebooting},
    {30, Kind::softwareUpdateDownloading},
    {31, Kind::softwareUpdateFailed},
    {32, Kind::softwareUpdateInstalling},
    {33, Kind::softwareUpdateFailed},
    {36, Kind::newRoutingScenarioApplied},
    {37, Kind::countryBlocklistUpdated},
    {38, Kind::firewallRulesUpdated},
    {39, Kind::domainBlocklistUpdated},
    {41, Kind::cloudConnected},
    {42, Kind::cloudDisconnected},
};

// Used by the payload-free constructor and for missing data keys alike, so a blocked address reads
// the same whichever way its details are absent.
const QString notAvailable = QStringLiteral("N/A");
} // namespace

DeviceAlert::DeviceAlert(Kind kind)
    : kind_(kind) {
    // The blocked-address case always carries its payload; without one it names nothing.
    if (kind == Kind::countryIPBlocked) {
        blocked_ = CountryIPBlocked{notAvailable, notAvailable, distantPast()};
    }
}

// The kind is fixed here rather than passed in, so a payload cannot be paired with another case.
DeviceAlert::DeviceAlert(CountryIPBlocked blocked)
    : kind_(Kind::countryIPBlocked)
    , blocked_(std::move(blocked)) {}

// A linear search in table order; code 9 gives scanStarted, while 2 has no row and gives none.
std::optional<DeviceAlert::Kind> DeviceAlert::kindForCode(qint64 code) {
    for (const CodeEntry& entry : codeTable) {
        if (entry.code == code) {
            return entry.kind;
        }
    }
    return std::nullopt;
}

std::optional<DeviceAlert> DeviceAlert::fromSocketAlert(const SocketAlert& alert) {
    const auto kind = kindForCode(alert.code);
    if (!kind) {
        return std::nullopt;
    }
    // Returning here keeps the data and timestamp of all other kinds unread, so their contents
    // cannot affect the result.
    if (*kind != Kind::countryIPBlocked) {
        return DeviceAlert(*kind);
    }
    // An alert without data is treated as one with an empty map, and both lookups then yield
    // "N/A". A key that is present with an empty text keeps that empty text. An unreadable
    // timestamp becomes the distant past instead of dropping the alert.
    const QMap<QString, QString> data = alert.data.value_or(QMap<QString, QString>{});
    return DeviceAlert(CountryIPBlocked{data.value(QStringLiteral("ip_address"), notAvailable),
                                        data.value(QStringLiteral("country_code"), notAvailable),
                                        parseDeviceDate(alert.timestamp)});
}

// The switch has no default, so compilers that check enumerations can warn when a new kind lacks a
// name.
QString DeviceAlert::name() const {
    switch (kind_) {
    case Kind::countryIPBlocked:
        return QStringLiteral("countryIPBlocked");
    case Kind::networkAdded:
        return QStringLiteral("networkAdded");
    case Kind::forwardingEnabled:
        return QStringLiteral("forwardingEnabled");
    case Kind::captivePortalDetected:
        return QStringLiteral("captivePortalDetected");
    case Kind::captivePortalTimedOut:
        return QStringLiteral("captivePortalTimedOut");
    case Kind::scanStarted:
        return QStringLiteral("scanStarted");
    case Kind::scanEnded:
        return QStringLiteral("scanEnded");
    case Kind::securityAlert:
        return QStringLiteral("securityAlert");
    case Kind::internetBlockedByPolicy:
        return QStringLiteral("internetBlockedByPolicy");
    case Kind::captivePortalNotSupported:
        return QStringLiteral("captivePortalNotSupported");
    case Kind::logsUploaded:
        return QStringLiteral("logsUploaded");
    case Kind::rebooting:
        return QStringLiteral("rebooting");
    case Kind::haverelFailed:
        return QStringLiteral("haverelFailed");
    case Kind::softwareUpdateDownloading:
        return QStringLiteral("softwareUpdateDownloading");
    case Kind::softwareUpdateInstalling:
        return QStringLiteral("softwareUpdateInstalling");
    case Kind::softwareUpdateFailed:
        return QStringLiteral("softwareUpdateFailed");
    case Kind::newRoutingScenarioApplied:
        return QStringLiteral("newRoutingScenarioApplied");
    case Kind::countryBlocklistUpdated:
        return QStringLiteral("countryBlocklistUpdated");
    case Kind::firewallRulesUpdated:
        return QStringLiteral("firewallRulesUpdated");
    case Kind::domainBlocklistUpdated:
        return QStringLiteral("domainBlocklistUpdated");
    case Kind::cloudConnected:
        return QStringLiteral("cloudConnected");
    case Kind::cloudDisconnected:
        return QStringLiteral("cloudDisconnected");
    }
    // Reached only by a value outside the enumeration.
    return QString();
}
