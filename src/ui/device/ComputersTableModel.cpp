#include "ComputersTableModel.h"

#include "ComputerDateText.h"
#include "LocalizedStrings.h"

void ComputersTableModel::setUsers(const QList<User>& users) {
    beginResetModel();
    users_ = users;
    dates_.clear();
    dates_.reserve(users.size());
    for (const User& user : users) {
        dates_.append({computerDateText(user.dateCreated), computerDateText(user.dateLastLoggedIn)});
    }
    endResetModel();
}

int ComputersTableModel::rowOf(const QString& id) const {
    for (qsizetype row = 0; row < users_.size(); ++row) {
        if (users_[row].id == id) {
            return int(row);
        }
    }
    return -1;
}

QString ComputersTableModel::idAt(int row) const {
    return row >= 0 && row < users_.size() ? users_[row].id : QString();
}

int ComputersTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(users_.size());
}

int ComputersTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columnCount_;
}

QVariant ComputersTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= users_.size()) {
        return {};
    }
    if (role == userIdRole) {
        return users_[index.row()].id;
    }
    if (role == rowTextsRole) {
        QStringList texts;
        for (int column = 0; column < columnCount_; ++column) {
            texts << text(index.row(), column);
        }
        return texts;
    }
    return role == Qt::DisplayRole ? QVariant(text(index.row(), index.column())) : QVariant();
}

QString ComputersTableModel::text(int row, int column) const {
    const User& user = users_[row];
    switch (column) {
    case nameColumn:
        return user.computerName;
    case operatingSystemColumn:
        return user.operatingSystem;
    case dateCreatedColumn:
        return dates_[row][0];
    case dateLastSignedInColumn:
        return dates_[row][1];
    default:
        return {};
    }
}

QVariant ComputersTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount_) {
        return {};
    }
    static const char* const keys[] = {"nameColumn", "operatingSystemColumn", "dateCreatedColumn",
                                       "dateLastSignedInColumn"};
    return localizedString(QStringLiteral("Computers"), QString::fromLatin1(keys[section]));
}

QHash<int, QByteArray> ComputersTableModel::roleNames() const {
    return {{Qt::DisplayRole, "display"}, {userIdRole, "userId"}, {rowTextsRole, "rowTexts"}};
}
