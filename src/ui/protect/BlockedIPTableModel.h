#pragma once

#include "BlockedIP.h"
#include "BlockedIPsChange.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QHash>
#include <QList>
#include <QtQml/qqmlregistration.h>

// The rows of the blocked-address table: date, country, address and the details button, one row
// per entry in the view model's order. Rows are positional (one address may be blocked twice).
// A row's texts are its columns' display data, and also roles of its own ("date", "country",
// "address") for a view that draws a row as one item.
// New entries in front of the old list insert rows at the top, and old entries gone from its end
// remove rows at the bottom, so the rows shown and an open popover keep their place; any other
// change resets the model.
// The table sizes its columns from their texts: widestTexts() measures each row's texts once.
class BlockedIPTableModel : public QAbstractTableModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by ProtectViewModel")
    // Grows at each change of the rows (a binding on widestTexts() reads it to be evaluated again).
    Q_PROPERTY(int revision READ revision NOTIFY rowsChanged)

public:
    enum Column { dateColumn, countryColumn, ipAddressColumn, detailsColumn, columnCount_ };
    enum Role { dateRole = Qt::UserRole + 1, countryRole, addressRole };

    explicit BlockedIPTableModel(QObject* parent = nullptr);

    void setBlockedIPs(const QList<BlockedIP>& blockedIPs);
    // The same, with the change from the list held already worked out by the caller.
    void setBlockedIPs(const QList<BlockedIP>& blockedIPs, const BlockedIPsChange& change);
    const QList<BlockedIP>& blockedIPs() const { return blockedIPs_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Q_INVOKABLE QString columnTitle(int column) const;

    // The width of the widest text of the date, country and address columns drawn in `font`
    // (0 without rows).
    Q_INVOKABLE QList<qreal> widestTexts(const QFont& font) const;
    int revision() const { return revision_; }

signals:
    void rowsChanged();

private:
    qreal textWidth(const QString& text) const;

    QList<BlockedIP> blockedIPs_;
    int revision_ = 0;
    // Each text's width in measuredFont_: most rows' texts stay as new rows come.
    mutable QFont measuredFont_;
    mutable QHash<QString, qreal> textWidths_;
};
