#include "ComputersViewModel.h"

#include "ComputerDateText.h"
#include "ComputerIdentity.h"
#include "ComputersTableModel.h"
#include "DebugManager.h"
#include "YorvError.h"

#include <QPointer>

ComputersViewModel::ComputersViewModel(IDeviceManager* deviceManager, QObject* parent)
    : QObject(parent)
    , deviceManager_(deviceManager)
    , computersModel_(new ComputersTableModel(this))
    , computerSymbol_(symbolName(currentComputerType())) {
    if (const IDeviceManager* manager = deviceManager_.get()) {
        currentComputer_ = manager->currentComputer();
        computersModel_->setUsers(otherComputers(manager->computers()));
    }
    isFirstLoad_ = computersModel_->rowCount() == 0 || !currentComputer_;
}

void ComputersViewModel::setSelectedComputer(const std::optional<QString>& id) {
    selectedComputer_ = id;
    emit selectedComputerChanged();
}

void ComputersViewModel::setSelectedComputerText(const QString& id) {
    setSelectedComputer(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
}

void ComputersViewModel::setShowDeleteConfirmation(bool value) {
    showDeleteConfirmation_ = value;
    emit showDeleteConfirmationChanged();
}

void ComputersViewModel::setShowError(bool value) {
    showError_ = value;
    emit showErrorChanged();
}

QList<User> ComputersViewModel::computers() const {
    return computersModel_->users();
}

int ComputersViewModel::computerCount() const {
    return computersModel_->rowCount();
}

QString ComputersViewModel::currentName() const {
    return currentComputer_ ? currentComputer_->computerName : QStringLiteral("Unknown Name");
}

QString ComputersViewModel::currentOperatingSystem() const {
    return currentComputer_ ? currentComputer_->operatingSystem : QStringLiteral("Unknown OS");
}

QString ComputersViewModel::currentDateCreated() const {
    return currentComputer_ ? computerDateText(currentComputer_->dateCreated) : QStringLiteral("N/A");
}

QString ComputersViewModel::errorMessage() const {
    return error_.value_or(QStringLiteral("An error occurred"));
}

QList<User> ComputersViewModel::otherComputers(const QList<User>& users) const {
    QList<User> others;
    for (const User& user : users) {
        if (!currentComputer_ || currentComputer_->id != user.id) {
            others.append(user);
        }
    }
    return others;
}

void ComputersViewModel::loadComputers() {
    load();
}

QCoro::Task<> ComputersViewModel::load() {
    QPointer<ComputersViewModel> self(this);
    setLoading(computersModel_->rowCount() == 0 || !currentComputer_);

    std::optional<User> current;
    if (IDeviceManager* manager = deviceManager_.get()) {
        try {
            current = co_await manager->fetchCurrentUser();
        } catch (const std::exception& error) {
            // The session lookup's failure only leaves the header on its fallbacks.
            Log::debug(QStringLiteral("Computers: no session user: %1").arg(QString::fromUtf8(error.what())));
        }
        if (!self) {
            co_return;
        }
    }
    setCurrentComputer(current);

    if (IDeviceManager* manager = deviceManager_.get()) {
        std::optional<QList<User>> users;
        std::optional<QString> failure;
        try {
            users = co_await manager->refreshComputers();
        } catch (const std::exception& error) {
            failure = displayMessage(error);
        }
        if (!self) {
            co_return;
        }
        if (users) {
            setComputers(otherComputers(*users));
        } else {
            setError(*failure);
        }
    } else {
        setComputers({});
    }
    setFirstLoad(false);
    setLoading(false);
}

void ComputersViewModel::deleteSelected() {
    if (selectedComputer_) {
        deleteSelectedComputer(*selectedComputer_);
    }
}

QCoro::Task<> ComputersViewModel::deleteSelectedComputer(QString id) {
    QPointer<ComputersViewModel> self(this);
    setLoading(true);
    if (IDeviceManager* manager = deviceManager_.get()) {
        std::optional<QString> failure;
        try {
            co_await manager->deleteComputer(id);
        } catch (const std::exception& error) {
            failure = displayMessage(error);
        }
        if (!self) {
            co_return;
        }
        if (failure) {
            // The selection stays, so the user can try again.
            setError(*failure);
            setLoading(false);
            co_return;
        }
    }
    setSelectedComputer(std::nullopt);
    // The reload runs once this operation has given up the main thread, so its own loading rule
    // decides the indicator after the false below.
    QMetaObject::invokeMethod(this, &ComputersViewModel::loadComputers, Qt::QueuedConnection);
    setLoading(false);
}

void ComputersViewModel::setComputers(const QList<User>& users) {
    computersModel_->setUsers(users);
    emit computersChanged();
}

void ComputersViewModel::setCurrentComputer(const std::optional<User>& user) {
    currentComputer_ = user;
    emit currentComputerChanged();
}

void ComputersViewModel::setLoading(bool value) {
    isLoading_ = value;
    emit isLoadingChanged();
}

void ComputersViewModel::setFirstLoad(bool value) {
    isFirstLoad_ = value;
    emit isFirstLoadChanged();
}

void ComputersViewModel::setError(const QString& message) {
    error_ = message;
    emit errorChanged();
    setShowError(true);
}
