/*
 * Serves Wi-Fi networks to list views and turns each new list into row insertions and removals in
 * place of a reset. data() computes texts and icons from the stored network at each read, so a row
 * needs no cached strings. Rows are compared as whole values, which is why no dataChanged is ever
 * emitted here.
 */
#include "WifiNetworkListModel.h"

#include "WifiNetworkText.h"

WifiNetworkListModel::WifiNetworkListModel(QObject* parent)
    : QAbstractListModel(parent) {}

int WifiNetworkListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(networks_.size());
}

QVariant WifiNetworkListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= networks_.size()) {
        return {};
    }
    const WifiNetwork& network = networks_.at(index.row());
    switch (role) {
    case SsidRole:
        return network.ssid;
    case DisplayNameRole:
    case Qt::DisplayRole:
        return WifiNetworkText::displayName(network.ssid);
    case IconNameRole:
        return network.statusIconName();
    case SignalTextRole:
        return WifiNetworkText::signalText(network);
    case IsConnectedRole:
        return network.connectedAccessPoint.has_value();
    case IsSavedRole:
        return network.id.has_value();
    case IsSecuredRole:
        return network.hasSecurity();
    case NetworkRole:
        return QVariant::fromValue(network);
    default:
        return {};
    }
}

QHash<int, QByteArray> WifiNetworkListModel::roleNames() const {
    return {
        {SsidRole, "ssid"},
        {DisplayNameRole, "displayName"},
        {IconNameRole, "iconName"},
        {SignalTextRole, "signalText"},
        {IsConnectedRole, "isConnected"},
        {IsSavedRole, "isSaved"},
        {IsSecuredRole, "isSecured"},
        {NetworkRole, "network"},
    };
}

void WifiNetworkListModel::setNetworks(const QList<WifiNetwork>& networks) {
    const qsizetype oldCount = networks_.size();
    // Walk the new list: keep an equal row, drop the old rows before a later equal one, or insert.
    qsizetype row = 0;
    // Before each pass the rows below `row` already equal the start of the new list. Old [A, B, C]
    // to new [B, D]: A goes because B is found at 1, D is inserted at 1, and C is cut off after
    // the loop.
    for (const WifiNetwork& network : networks) {
        if (row < networks_.size() && networks_.at(row) == network) {
            ++row;
            continue;
        }
        qsizetype found = -1;
        // The search only looks forward, so a reordering is no move: [A, B] to [B, A] removes A
        // and inserts it again as a new row.
        for (qsizetype later = row + 1; later < networks_.size(); ++later) {
            if (networks_.at(later) == network) {
                found = later;
                break;
            }
        }
        if (found >= 0) {
            // Qt takes the last removed row inclusively, hence found - 1, while remove() takes a
            // count.
            beginRemoveRows({}, int(row), int(found - 1));
            networks_.remove(row, found - row);
            endRemoveRows();
        } else {
            beginInsertRows({}, int(row), int(row));
            networks_.insert(row, network);
            endInsertRows();
        }
        ++row;
    }
    // Whatever is left behind the walked part has no place in the new list.
    if (row < networks_.size()) {
        beginRemoveRows({}, int(row), int(networks_.size() - 1));
        networks_.resize(row);
        endRemoveRows();
    }
    if (networks_.size() != oldCount) {
        emit countChanged();
    }
}
