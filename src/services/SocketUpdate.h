#pragma once

#include "AccessPoint.h"
#include "Connection.h"
#include "DeviceAlert.h"
#include "OrbelCloudStatus.h"
#include "SocketCaptivePortalMode.h"
#include "SocketNetworkConfiguration.h"

#include <QList>

#include <type_traits>
#include <utility>
#include <variant>

// What the socket manager tells its listeners for each event of the Orbel's channel. The
// accessors give the payload of their case and null for any other case. socketError is
// declared for completeness and never published.
class SocketUpdate {
public:
    enum class Kind {
        alert,
        connection,
        scanResults,
        networkConfiguration,
        cloudStatus,
        captivePortalMode,
        connected,
        disconnected,
        socketError,
    };

    static SocketUpdate alert(DeviceAlert alert);
    static SocketUpdate connection(Connection connection);
    static SocketUpdate scanResults(QList<AccessPoint> accessPoints);
    static SocketUpdate networkConfiguration(SocketNetworkConfiguration configuration);
    static SocketUpdate cloudStatus(OrbelCloudStatus status);
    static SocketUpdate captivePortalMode(SocketCaptivePortalMode mode);
    static SocketUpdate connected();
    static SocketUpdate disconnected();
    static SocketUpdate socketError();

    Kind kind() const { return kind_; }
    const DeviceAlert* alert() const { return std::get_if<DeviceAlert>(&payload_); }
    const Connection* connection() const { return std::get_if<Connection>(&payload_); }
    const QList<AccessPoint>* scanResults() const { return std::get_if<QList<AccessPoint>>(&payload_); }
    const SocketNetworkConfiguration* networkConfiguration() const {
        return std::get_if<SocketNetworkConfiguration>(&payload_);
    }
    const OrbelCloudStatus* cloudStatus() const { return std::get_if<OrbelCloudStatus>(&payload_); }
    const SocketCaptivePortalMode* captivePortalMode() const {
        return std::get_if<SocketCaptivePortalMode>(&payload_);
    }

    // The case's name, e.g. "scanResults", for log lines and test messages.
    QString name() const;

    bool operator==(const SocketUpdate&) const = default;

private:
    using Payload = std::variant<std::monostate, DeviceAlert, Connection, QList<AccessPoint>,
                                 SocketNetworkConfiguration, OrbelCloudStatus, SocketCaptivePortalMode>;
    // The payload is made in place: a temporary variant moved in and destroyed made g++ 12 see
    // every case's destructor read on it (-Wmaybe-uninitialized on the alert's optional part).
    template <typename T>
    SocketUpdate(Kind kind, T&& payload)
        : kind_(kind)
        , payload_(std::in_place_type<std::decay_t<T>>, std::forward<T>(payload)) {}

    Kind kind_;
    Payload payload_;
};
