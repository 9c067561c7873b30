#pragma once

#include "INetworkPathMonitor.h"
#include "IWifiPathMonitor.h"

// Path monitors that report only when a test tells them to.
class FakePathMonitor : public INetworkPathMonitor {
    Q_OBJECT

public:
    void start() override { ++starts; }
    void change() { emit pathChanged(); }
    int starts = 0;
};

class FakeWifiPathMonitor : public IWifiPathMonitor {
    Q_OBJECT

public:
    void start() override { ++starts; }
    void report(WifiPathStatus status) { emit wifiPathChanged(status); }
    int starts = 0;
};
