#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

struct SocketAlert;

// The Orbel's alerts, chosen by numeric code. Only countryIPBlocked carries a payload.
class DeviceAlert {
public:
    enum class Kind {
        countryIPBlocked,
        networkAdded,
        forwardingEnabled,
        captivePortalDetected,
        captivePortalTimedOut,
        scanStarted,
        scanEnded,
        securityAlert,
        internetBlockedByPolicy,
        captivePortalNotSupported,
        logsUploaded,
        rebooting,
        haverelFailed,
        softwareUpdateDownloading,
        softwareUpdateInstalling,
        softwareUpdateFailed,
        newRoutingScenarioApplied,
        countryBlocklistUpdated,
        firewallRulesUpdated,
        domainBlocklistUpdated,
        cloudConnected,
        cloudDisconnected,
    };

    struct CountryIPBlocked {
        QString ipAddress;   // "ip_address" of the alert's data, "N/A" when missing
        QString countryCode; // "country_code" of the alert's data, "N/A" when missing
        QDateTime date;      // the alert's timestamp through parseDeviceDate
        bool operator==(const CountryIPBlocked&) const = default;
    };

    // A case without payload; Kind::countryIPBlocked here names no address ("N/A", distant past).
    explicit DeviceAlert(Kind kind);
    explicit DeviceAlert(CountryIPBlocked blocked);

    // The alert for the record's code, or none for a code without a case. Never throws.
    static std::optional<DeviceAlert> fromSocketAlert(const SocketAlert& alert);
    // The case for a code, or none.
    static std::optional<Kind> kindForCode(qint64 code);

    Kind kind() const { return kind_; }
    // The payload of countryIPBlocked, else none.
    const std::optional<CountryIPBlocked>& countryIPBlocked() const { return blocked_; }
    // The case name, e.g. "softwareUpdateFailed", for log lines.
    QString name() const;

    bool operator==(const DeviceAlert&) const = default;

private:
    Kind kind_;
    std::optional<CountryIPBlocked> blocked_;
};
