#pragma once

#include "BlockedIP.h"

#include <QAbstractTableModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

// The rows of the blocked-address table: date, country, address and the details button, one row
// per entry in the view model's order. Rows are positional (one address may be blocked twice).
// A new list that is the old one with entries in front inserts those rows at the top, so the
// rows shown and an open popover keep their place; any other change resets the model.
class BlockedIPTableModel : public QAbstractTableModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by ProtectViewModel")

public:
    enum Column { dateColumn, countryColumn, ipAddressColumn, detailsColumn, columnCount_ };

    explicit BlockedIPTableModel(QObject* parent = nullptr);

    void setBlockedIPs(const QList<BlockedIP>& blockedIPs);
    const QList<BlockedIP>& blockedIPs() const { return blockedIPs_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Q_INVOKABLE QString columnTitle(int column) const;

private:
    QList<BlockedIP> blockedIPs_;
};
