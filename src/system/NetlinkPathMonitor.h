#pragma once

#include "INetworkPathMonitor.h"

#include <QTimer>

#include <chrono>

class QSocketNotifier;

// Watches the kernel's routing messages (links, IPv4 addresses, IPv4 routes) on an rtnetlink
// socket. A burst of messages is reported once, after the burst has been quiet for the debounce
// interval. Without a socket it still reports the starting path once.
class NetlinkPathMonitor : public INetworkPathMonitor {
    Q_OBJECT

public:
    explicit NetlinkPathMonitor(std::chrono::milliseconds debounce = std::chrono::milliseconds(500),
                                QObject* parent = nullptr);
    ~NetlinkPathMonitor() override;

    void start() override;

private:
    void readMessages();

    int socket_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    QTimer debounce_;
};
