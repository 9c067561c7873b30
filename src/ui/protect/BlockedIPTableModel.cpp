#include "BlockedIPTableModel.h"

#include "LocalizedStrings.h"

#include <QFontMetricsF>

BlockedIPTableModel::BlockedIPTableModel(QObject* parent)
    : QAbstractTableModel(parent) {}

void BlockedIPTableModel::setBlockedIPs(const QList<BlockedIP>& blockedIPs) {
    setBlockedIPs(blockedIPs, BlockedIPsChange::between(blockedIPs_, blockedIPs));
}

void BlockedIPTableModel::setBlockedIPs(const QList<BlockedIP>& blockedIPs, const BlockedIPsChange& change) {
    ++revision_;
    if (change.replaced) {
        beginResetModel();
        blockedIPs_ = blockedIPs;
        endResetModel();
        emit rowsChanged();
        return;
    }
    if (change.removed > 0) {
        const int kept = int(blockedIPs_.size() - change.removed);
        beginRemoveRows({}, kept, int(blockedIPs_.size() - 1));
        blockedIPs_.resize(kept);
        endRemoveRows();
    }
    if (change.added > 0) {
        beginInsertRows({}, 0, int(change.added - 1));
        blockedIPs_ = blockedIPs;
        endInsertRows();
    }
    blockedIPs_ = blockedIPs; // the same entries, shared with the caller's list
    emit rowsChanged();
}

int BlockedIPTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(blockedIPs_.size());
}

int BlockedIPTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columnCount_;
}

QVariant BlockedIPTableModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) {
        return {};
    }
    int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        break;
    case dateRole:
        column = dateColumn;
        break;
    case countryRole:
        column = countryColumn;
        break;
    case addressRole:
        column = ipAddressColumn;
        break;
    default:
        return {};
    }
    const BlockedIP& blocked = blockedIPs_[index.row()];
    switch (column) {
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

QHash<int, QByteArray> BlockedIPTableModel::roleNames() const {
    QHash<int, QByteArray> names = QAbstractTableModel::roleNames();
    names.insert(dateRole, "date");
    names.insert(countryRole, "country");
    names.insert(addressRole, "address");
    return names;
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

QList<qreal> BlockedIPTableModel::widestTexts(const QFont& font) const {
    if (font != measuredFont_) {
        measuredFont_ = font;
        textWidths_.clear();
    }
    // A list held long (blocks of many days) would keep the texts of rows long gone.
    if (textWidths_.size() > 4 * blockedIPs_.size() + 64) {
        textWidths_.clear();
    }
    QList<qreal> widest(ipAddressColumn + 1, 0);
    for (int row = 0; row < blockedIPs_.size(); ++row) {
        for (int column = dateColumn; column <= ipAddressColumn; ++column) {
            widest[column] = qMax(widest[column], textWidth(data(index(row, column)).toString()));
        }
    }
    return widest;
}

qreal BlockedIPTableModel::textWidth(const QString& text) const {
    auto known = textWidths_.constFind(text);
    if (known == textWidths_.cend()) {
        known = textWidths_.insert(text, QFontMetricsF(measuredFont_).horizontalAdvance(text));
    }
    return *known;
}
