#pragma once

#include "WifiNetwork.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

// One group of Wi-Fi networks for the lists of the network screens. A new list is applied as a
// diff by whole network value: a row whose network is unchanged keeps its place and its delegate
// (and so its hover state); a changed network is a new row.
class WifiNetworkListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the networks view model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        SsidRole = Qt::UserRole + 1,
        DisplayNameRole, // decoded SSID
        IconNameRole,    // statusIconName
        SignalTextRole,  // "Good Signal"
        IsConnectedRole, // has a connected access point
        IsSavedRole,     // has a saved-entry id
        IsSecuredRole,   // asks for a password
        NetworkRole,     // the WifiNetwork itself, for handing back to the view models
    };

    explicit WifiNetworkListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(networks_.size()); }
    const QList<WifiNetwork>& networks() const { return networks_; }
    void setNetworks(const QList<WifiNetwork>& networks);

signals:
    void countChanged();

private:
    QList<WifiNetwork> networks_;
};
