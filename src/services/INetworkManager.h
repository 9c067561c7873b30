#pragma once

#include "APIWhois.h"
#include "BlockedIP.h"
#include "CaptivePortalMode.h"
#include "Connection.h"
#include "ListenerList.h"
#include "NetworkCategories.h"
#include "NetworkState.h"
#include "NetworkUpdate.h"
#include "NetworkWarning.h"
#include "Policies.h"
#include "WifiNetwork.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// How the rest of the system uses the network manager: what is known of the Orbel's uplink and
// the operations that change it. Failures of the asynchronous operations are exceptions thrown
// from the task (the API client's errors, or NetworkManagerError).
class INetworkManager {
public:
    virtual ~INetworkManager() = default;

    virtual NetworkState networkState() const = 0;
    virtual bool isScanningForNetworks() const = 0;
    // The last scan's networks, one per SSID, sorted by compareNetworks.
    virtual QList<WifiNetwork> availableNetworks() const = 0;
    // The networks saved on the Orbel.
    virtual QList<WifiNetwork> knownNetworks() const = 0;
    virtual Connection currentConnection() const = 0;
    virtual CaptivePortalMode captivePortalMode() const = 0;
    virtual QList<NetworkWarning> networkWarnings() const = 0;
    // Newest first; at most the newest 10,000 are kept.
    virtual QList<BlockedIP> blockedIPs() const = 0;
    // The last fetched internet-access policy (access permitted until one is fetched).
    virtual Policies policies() const = 0;

    virtual ListenerList<NetworkUpdate>& listeners() = 0;
    // Appends one record; an observer added twice is called twice.
    void addListener(const Listener& observer, std::function<void(const NetworkUpdate&)> callback) {
        listeners().add(observer, std::move(callback));
    }
    // Removes every record of the observer.
    void removeListener(const Listener& observer) { listeners().remove(observer); }

    // The available networks grouped around the current connection's Wi-Fi network.
    NetworkCategories networkCategories() const {
        const Connection connection = currentConnection();
        return NetworkCategories::make(connection.wifi ? std::optional<WifiNetwork>(connection.wifi->network)
                                                       : std::nullopt,
                                       availableNetworks());
    }

    // Clears everything learnt from the Orbel and starts a new session; its change of the network
    // state is published with the cause `reset`.
    virtual void reset() = 0;
    // Reloads saved networks, connection, scan (throttled) and policies side by side; never fails.
    virtual QCoro::Task<> refresh() = 0;
    // Fetches and applies the Orbel's connection (the empty one when that fails); never fails.
    virtual QCoro::Task<Connection> fetchConnection() = 0;
    // Saves the network (with the password for a secured one) and joins the saved entry.
    // Throws NetworkManagerError::insufficientPasswordLength for a secured network's password of
    // fewer than 8 visible characters, before anything changes. The joins refuse a nameless network
    // (isNamelessSsid; std::invalid_argument) before any request. Both joins that save reload the
    // saved networks after the save (networkAdded).
    virtual QCoro::Task<> connect(WifiNetwork network, std::optional<QString> password) = 0;
    // Joins a saved network (its id set); on failure forgets it when forgetOnFailure is true.
    virtual QCoro::Task<> initiateConnection(WifiNetwork network, bool forgetOnFailure) = 0;
    virtual QCoro::Task<> connectToHiddenNetwork(QString ssid, std::optional<QString> password) = 0;
    // Leaves the joined Wi-Fi network; does nothing without a Wi-Fi uplink.
    virtual QCoro::Task<> disconnect() = 0;
    // Deletes a saved network (its id set) and refreshes.
    virtual QCoro::Task<> forgetNetwork(WifiNetwork network) = 0;
    // Merges the Orbel's country-blocked alerts into blockedIPs (newest first, this session only).
    virtual QCoro::Task<QList<BlockedIP>> fetchBlockedIPs() = 0;
    virtual QCoro::Task<Policies> fetchPolicies() = 0;
    // The geolocation record of an address; changes nothing.
    virtual QCoro::Task<APIWhois> lookUpIP(QString ip) = 0;
};
