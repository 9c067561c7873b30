#include "BlockedIPTableModel.h"

#include "LocalizedStrings.h"

BlockedIPTableModel::BlockedIPTableModel(QObject* parent)
    : QAbstractTableModel(parent) {}

void BlockedIPTableModel::setBlockedIPs(const QList<BlockedIP>& blockedIPs) {
    const qsizetype added = blockedIPs.size() - blockedIPs_.size();
    const bool oldAtTheEnd =
        added >= 0 && std::equal(blockedIPs_.cbegin(), blockedIPs_.cend(), blockedIPs.cbegin() + added);
    if (oldAtTheEnd && added == 0) {
        return;
    }
    if (oldAtTheEnd) {
        beginInsertRows({}, 0, int(added - 1));
        blockedIPs_ = blockedIPs;
        endInsertRows();
        return;
    }
    beginResetModel();
    blockedIPs_ = blockedIPs;
    endResetModel();
}

int BlockedIPTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(blockedIPs_.size());
}

int BlockedIPTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columnCount_;
}

QVariant BlockedIPTableModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || role != Qt::DisplayRole) {
        return {};
    }
    const BlockedIP& blocked = blockedIPs_[index.row()];
    switch (index.column()) {
    case dateColumn:
        return blocked.dateString();
    case countryColumn:
        // Without a flag the label starts with its space: the name stays in line with the others.
        return blocked.countryLabel().trimmed();
    case ipAddressColumn:
        return blocked.ipAddress;
    default:
        return {};
    }
}

QVariant BlockedIPTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    return columnTitle(section);
}

QString BlockedIPTableModel::columnTitle(int column) const {
    static const QString table = QStringLiteral("Protection");
    switch (column) {
    case dateColumn:
        return localizedString(table, QStringLiteral("dateLabel"));
    case countryColumn:
        return localizedString(table, QStringLiteral("countryLabel"));
    case ipAddressColumn:
        return localizedString(table, QStringLiteral("ipAddressLabel"));
    default:
        return {};
    }
}
