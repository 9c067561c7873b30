#pragma once

#include <QObject>

// Tells when the computer's network path may have changed (links, addresses, routes).
class INetworkPathMonitor : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    // Starts watching. The current path counts as a change, so pathChanged follows soon after.
    virtual void start() = 0;

signals:
    void pathChanged();
};
