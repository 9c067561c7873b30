#pragma once

#include <QObject>

// The process-wide notice that the user clicked the network the computer is already connected to
// (the networks list sends it; the first-run flow moves on when it hears it).
class ConnectedNetworkNotifier : public QObject {
    Q_OBJECT

public:
    static ConnectedNetworkNotifier& shared();

    void postConnectedNetworkClicked();

signals:
    void connectedNetworkClicked();

private:
    ConnectedNetworkNotifier() = default;
};
