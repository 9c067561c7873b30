#pragma once

#include "NetworkConnectViewModel.h"
#include "NetworksViewModel.h"
#include "WifiNetwork.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The Wi-Fi screen's decisions over a networks view model. When the selected network changes to
// another network, one event-loop turn later: the connected network needs nothing; an unsaved
// secured one opens the connect sheet; any other is joined at once, without a sheet, and the
// selection is cleared when that join ends (so a failed join can be tried again by a click).
// The sheet closes when the uplink turns connected, or by its Cancel (which clears the selection).
class WifiNetworksController : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(NetworksViewModel* model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(bool connectModalOpen READ connectModalOpen NOTIFY connectModalOpenChanged)
    Q_PROPERTY(NetworkConnectViewModel* sheetModel READ sheetModel NOTIFY connectModalOpenChanged)

public:
    explicit WifiNetworksController(QObject* parent = nullptr);

    NetworksViewModel* model() const { return model_; }
    void setModel(NetworksViewModel* model);
    bool connectModalOpen() const { return connectModalOpen_; }
    // The connect view model the open sheet shows; null while it is closed.
    NetworkConnectViewModel* sheetModel() const { return connectModalOpen_ ? sheetModel_.data() : nullptr; }

    // The sheet's Cancel: closes it and clears the selection.
    Q_INVOKABLE void cancelSheet();

signals:
    void modelChanged();
    void connectModalOpenChanged();

private:
    void selectionChanged();
    void connectedChanged();
    void react(const WifiNetwork& network);
    void setConnectModalOpen(bool open);

    QPointer<NetworksViewModel> model_;
    QPointer<NetworkConnectViewModel> sheetModel_;
    QPointer<NetworkConnectViewModel> sheetlessJoin_;
    std::optional<WifiNetwork> lastSelection_;
    bool lastConnected_ = false;
    bool connectModalOpen_ = false;
};
