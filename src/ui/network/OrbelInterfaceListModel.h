#pragma once

#include "OrbelInterface.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

// The Orbel's interface rows of one section of the Networks tab's list.
class OrbelInterfaceListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the networks view model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        TypeRole = Qt::UserRole + 1, // OrbelInterfaceType as an int
        InterfaceNameRole,
        ImageNameRole,
        ConnectedRole,
        StatusStringRole, // "Connected" or "Not Connected"
        InterfaceRole,    // the OrbelInterface itself
    };

    explicit OrbelInterfaceListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(rows_.size()); }
    const QList<OrbelInterface>& rows() const { return rows_; }
    // Replaces the rows when they differ.
    void setRows(const QList<OrbelInterface>& rows);

signals:
    void countChanged();

private:
    QList<OrbelInterface> rows_;
};
