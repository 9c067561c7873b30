/*
 * Relays the click as a signal from one shared object, made on first use.
 */
#include "ConnectedNetworkNotifier.h"

ConnectedNetworkNotifier& ConnectedNetworkNotifier::shared() {
    static ConnectedNetworkNotifier notifier;
    return notifier;
}

void ConnectedNetworkNotifier::postConnectedNetworkClicked() {
    emit connectedNetworkClicked();
}
