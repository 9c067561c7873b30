#pragma once

#include "User.h"

#include <QAbstractTableModel>
#include <QList>

#include <QtQml/qqmlregistration.h>
#include <array>

// The other computers' table: one row per device user, columns name, operating system, date
// created and last sign-in. Texts from the Orbel are shown as they are (plain text).
class ComputersTableModel : public QAbstractTableModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the Computers view model")

public:
    enum Column {
        nameColumn,
        operatingSystemColumn,
        dateCreatedColumn,
        dateLastSignedInColumn,
        columnCount_
    };
    Q_ENUM(Column)
    // rowTextsRole: the texts the cell's whole row shows, column by column (the row's words).
    enum Role { userIdRole = Qt::UserRole + 1, rowTextsRole };

    using QAbstractTableModel::QAbstractTableModel;

    void setUsers(const QList<User>& users);
    const QList<User>& users() const { return users_; }
    // The row of the user with this id; -1 when none.
    Q_INVOKABLE int rowOf(const QString& id) const;
    Q_INVOKABLE QString idAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Column titles are the keys of the "Computers" string table, looked up.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QString text(int row, int column) const;

    QList<User> users_;
    // Formatted once per load: 500 rows stay fast to scroll.
    QList<std::array<QString, 2>> dates_;
};
