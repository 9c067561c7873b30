#pragma once

#include "INetworkPathMonitor.h"
#include "IWifiPathMonitor.h"

#include <memory>

#include <qcoro/qcorotask.h>

class IProcessRunner;

// The Wi-Fi path from NetworkManager's Wi-Fi device states, read again on every network change
// that the given path monitor reports.
class NetworkManagerWifiMonitor : public IWifiPathMonitor {
    Q_OBJECT

public:
    NetworkManagerWifiMonitor(std::shared_ptr<IProcessRunner> runner,
                              std::unique_ptr<INetworkPathMonitor> changes, QObject* parent = nullptr);

    void start() override;

    // The Wi-Fi path from the terse "TYPE:STATE" lines of "nmcli device": connected is in use;
    // disconnected or connecting is usable; a Wi-Fi device that is unavailable (radio off) or
    // unmanaged, or no Wi-Fi device, is not.
    static WifiPathStatus statusFromDeviceStates(const QString& output);

private:
    QCoro::Task<void> readStatus();

    std::shared_ptr<IProcessRunner> runner_;
    std::unique_ptr<INetworkPathMonitor> changes_;
    quint64 generation_ = 0;
};
