#pragma once

#include "DeviceManagerRef.h"
#include "User.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <optional>

#include "ComputersTableModel.h"

// The Computers tab: this computer's own device user and the Orbel's other users, refreshed on
// request, and the removal of a selected user. It does not follow the device manager by itself.
class ComputersViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings window with the device manager")

    Q_PROPERTY(QString selectedComputer READ selectedComputerText WRITE setSelectedComputerText NOTIFY
                   selectedComputerChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectedComputerChanged)
    Q_PROPERTY(bool showDeleteConfirmation READ showDeleteConfirmation WRITE setShowDeleteConfirmation NOTIFY
                   showDeleteConfirmationChanged)
    Q_PROPERTY(bool showError READ showError WRITE setShowError NOTIFY showErrorChanged)
    Q_PROPERTY(ComputersTableModel* computersModel READ computersModel CONSTANT)
    Q_PROPERTY(int computerCount READ computerCount NOTIFY computersChanged)
    Q_PROPERTY(bool hasCurrentComputer READ hasCurrentComputer NOTIFY currentComputerChanged)
    Q_PROPERTY(QString currentName READ currentName NOTIFY currentComputerChanged)
    Q_PROPERTY(QString currentOperatingSystem READ currentOperatingSystem NOTIFY currentComputerChanged)
    Q_PROPERTY(QString currentDateCreated READ currentDateCreated NOTIFY currentComputerChanged)
    Q_PROPERTY(QString computerSymbol READ computerSymbol CONSTANT)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isFirstLoad READ isFirstLoad NOTIFY isFirstLoadChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorChanged)

public:
    explicit ComputersViewModel(IDeviceManager* deviceManager, QObject* parent = nullptr);

    std::optional<QString> selectedComputer() const { return selectedComputer_; }
    void setSelectedComputer(const std::optional<QString>& id);
    QString selectedComputerText() const { return selectedComputer_.value_or(QString()); }
    // An empty id from the view clears the selection.
    void setSelectedComputerText(const QString& id);
    bool hasSelection() const { return selectedComputer_.has_value(); }
    bool showDeleteConfirmation() const { return showDeleteConfirmation_; }
    void setShowDeleteConfirmation(bool value);
    bool showError() const { return showError_; }
    void setShowError(bool value);

    QList<User> computers() const;
    ComputersTableModel* computersModel() const { return computersModel_; }
    int computerCount() const;
    std::optional<User> currentComputer() const { return currentComputer_; }
    bool hasCurrentComputer() const { return currentComputer_.has_value(); }
    // "Unknown Name", "Unknown OS" and "N/A" without a session user.
    QString currentName() const;
    QString currentOperatingSystem() const;
    QString currentDateCreated() const;
    // The symbol of this computer's kind of hardware.
    QString computerSymbol() const { return computerSymbol_; }
    bool isLoading() const { return isLoading_; }
    bool isFirstLoad() const { return isFirstLoad_; }
    std::optional<QString> error() const { return error_; }
    // "An error occurred" when no error is stored.
    QString errorMessage() const;

    // The users that are not this computer's session user, in the given order.
    QList<User> otherComputers(const QList<User>& users) const;

    // Starts a reload and returns at once.
    Q_INVOKABLE void loadComputers();
    QCoro::Task<> load();
    // Deletes the selected user when there is one (the confirmation's action).
    Q_INVOKABLE void deleteSelected();
    QCoro::Task<> deleteSelectedComputer(QString id);

signals:
    void selectedComputerChanged();
    void showDeleteConfirmationChanged();
    void showErrorChanged();
    void computersChanged();
    void currentComputerChanged();
    void isLoadingChanged();
    void isFirstLoadChanged();
    void errorChanged();

private:
    void setComputers(const QList<User>& users);
    void setCurrentComputer(const std::optional<User>& user);
    void setLoading(bool value);
    void setFirstLoad(bool value);
    void setError(const QString& message);

    DeviceManagerRef deviceManager_;
    std::optional<QString> selectedComputer_;
    bool showDeleteConfirmation_ = false;
    bool showError_ = false;
    ComputersTableModel* computersModel_;
    std::optional<User> currentComputer_;
    bool isLoading_ = false;
    bool isFirstLoad_ = true;
    std::optional<QString> error_;
    QString computerSymbol_;
};
