#pragma once

#include <QObject>

// The state of the computer's Wi-Fi path: in use, usable once a network is joined, or not usable
// (radio off, no Wi-Fi device).
enum class WifiPathStatus { satisfied, requiresConnection, unsatisfied };

// Tells the state of the computer's Wi-Fi path whenever it may have changed.
class IWifiPathMonitor : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    // Starts watching; the current state is reported soon after.
    virtual void start() = 0;

signals:
    void wifiPathChanged(WifiPathStatus status);
};
