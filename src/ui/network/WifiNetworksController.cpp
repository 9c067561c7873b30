/*
 * Turns signals of the networks view model into the Wi-Fi screen's actions: a changed selection
 * leads through selectionChanged() to react(), which opens the sheet or starts a join. The last
 * selection and connected state are remembered, so that only real changes count. The model and
 * both connect view models belong to others and are held by pointers that turn null when their
 * object goes.
 */
#include "WifiNetworksController.h"

#include "NetworkConnectViewModel.h"
#include "NetworksViewModel.h"

#include <QTimer>

WifiNetworksController::WifiNetworksController(QObject* parent)
    : QObject(parent) {}

void WifiNetworksController::setModel(NetworksViewModel* model) {
    if (model_ == model) {
        return;
    }
    if (model_) {
        // Without this a replaced model would go on driving the screen.
        QObject::disconnect(model_, nullptr, this, nullptr);
    }
    model_ = model;
    if (model_) {
        // Takes the present state as the starting point, so a selection made before the model was
        // set opens no sheet and starts no join.
        lastSelection_ = model_->selectedNetwork();
        lastConnected_ = model_->isConnected();
        QObject::connect(model_, &NetworksViewModel::selectedNetworkChanged, this,
                         &WifiNetworksController::selectionChanged);
        QObject::connect(model_, &NetworksViewModel::isConnectedChanged, this,
                         &WifiNetworksController::connectedChanged);
    }
    emit modelChanged();
}

void WifiNetworksController::selectionChanged() {
    const std::optional<WifiNetwork> selection = model_->selectedNetwork();
    if (selection == lastSelection_) {
        return;
    }
    // A cleared selection is recorded too; otherwise choosing the same network again would look
    // like no change.
    lastSelection_ = selection;
    if (!selection) {
        return;
    }
    QPointer<WifiNetworksController> self(this);
    const WifiNetwork network = *selection;
    // By the next turn the write of the selection has returned. The network is captured by value
    // because the selection may change until then.
    QTimer::singleShot(0, this, [self, network] {
        if (self) {
            self->react(network);
        }
    });
}

void WifiNetworksController::react(const WifiNetwork& network) {
    if (!model_ || network.connectedAccessPoint) {
        return;
    }
    NetworkConnectViewModel* join = model_->connectViewModel();
    if (!network.id && network.hasSecurity()) {
        sheetModel_ = join;
        setConnectModalOpen(true);
        return;
    }
    sheetlessJoin_ = join;
    // Connected before connect() is called, so a join that ends within that call is noticed. The
    // comparison ignores the end of a join that a later one has replaced.
    QObject::connect(join, &NetworkConnectViewModel::isConnectingChanged, this, [this, join] {
        if (join != sheetlessJoin_ || join->isConnecting()) {
            return;
        }
        sheetlessJoin_ = nullptr;
        QObject::disconnect(join, &NetworkConnectViewModel::isConnectingChanged, this, nullptr);
        if (model_) {
            model_->clearSelectedNetwork();
        }
    });
    join->connect();
    if (!join->isConnecting()) { // nothing started (no network manager)
        sheetlessJoin_ = nullptr;
        QObject::disconnect(join, &NetworkConnectViewModel::isConnectingChanged, this, nullptr);
    }
}

void WifiNetworksController::connectedChanged() {
    const bool connected = model_->isConnected();
    // Only the step from not connected to connected closes the sheet; an uplink that was already
    // up when the sheet opened leaves it open.
    const bool turnedOn = connected && !lastConnected_;
    lastConnected_ = connected;
    if (turnedOn && connectModalOpen_) {
        setConnectModalOpen(false);
    }
}

void WifiNetworksController::cancelSheet() {
    setConnectModalOpen(false);
    if (model_) {
        model_->clearSelectedNetwork();
    }
}

void WifiNetworksController::setConnectModalOpen(bool open) {
    // The connect view model hears of the closing before the flag falls. sheetModel_ keeps its
    // value afterwards, and sheetModel() hides it while the sheet is closed.
    if (!open && sheetModel_) {
        sheetModel_->sheetClosed();
    }
    connectModalOpen_ = open;
    emit connectModalOpenChanged();
}
