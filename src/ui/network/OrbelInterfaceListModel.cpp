/*
 * Holds a copy of the interface rows and serves it to views through roles. setRows() is the one
 * way to change it: an equal list is ignored, and any other list replaces the copy as a whole
 * under a model reset, so views drop every delegate of the section.
 */
#include "OrbelInterfaceListModel.h"

OrbelInterfaceListModel::OrbelInterfaceListModel(QObject* parent)
    : QAbstractListModel(parent) {}

int OrbelInterfaceListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant OrbelInterfaceListModel::data(const QModelIndex& index, int role) const {
    // Guards against an index kept from before a reset to a shorter list.
    if (!index.isValid() || index.row() >= rows_.size()) {
        return {};
    }
    const OrbelInterface& row = rows_.at(index.row());
    switch (role) {
    case TypeRole:
        return int(row.type);
    case InterfaceNameRole:
    case Qt::DisplayRole:
        return row.interfaceName;
    case ImageNameRole:
        return row.imageName;
    case ConnectedRole:
        return row.connected;
    case StatusStringRole:
        return row.connected ? QStringLiteral("Connected") : QStringLiteral("Not Connected");
    case InterfaceRole:
        return QVariant::fromValue(row);
    default:
        return {};
    }
}

QHash<int, QByteArray> OrbelInterfaceListModel::roleNames() const {
    return {
        {TypeRole, "type"},           {InterfaceNameRole, "interfaceName"}, {ImageNameRole, "imageName"},
        {ConnectedRole, "connected"}, {StatusStringRole, "statusString"},   {InterfaceRole, "interfaceValue"},
    };
}

void OrbelInterfaceListModel::setRows(const QList<OrbelInterface>& rows) {
    if (rows == rows_) {
        return;
    }
    const bool countChanges = rows.size() != rows_.size();
    beginResetModel();
    rows_ = rows;
    endResetModel();
    // Emitted after the reset is complete. Swapping two rows for two others resets the model but
    // leaves count silent.
    if (countChanges) {
        emit countChanged();
    }
}
