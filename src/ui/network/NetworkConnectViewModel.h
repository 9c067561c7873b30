#pragma once

#include "ListenerList.h"
#include "NetworkConnectTimings.h"
#include "WifiNetwork.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include <qcoro/qcorotask.h>

class INetworkManager;
class ISavedWifiPasswords;

// Joining one Wi-Fi network on the Orbel's uplink: the password typed in the connect sheet,
// whether the computer keeps a password for the SSID, and the progress and outcome of the join.
//
// A join of an unsaved network saves it with the password and joins it; a saved network is joined
// by its entry, without the password. isConnecting turns false one event-loop turn before the
// outcome is published (connectionComplete, or the error), and an earlier error stays shown while
// a new join runs. Only one join runs at a time. When the Orbel accepted the join and then reports
// that joining this network failed, the error is shown and the form comes back.
class NetworkConnectViewModel : public QObject, public Listener {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the networks view model")

    Q_PROPERTY(bool hasNetwork READ hasNetwork CONSTANT)
    Q_PROPERTY(QString ssid READ ssid CONSTANT)
    Q_PROPERTY(QString displayName READ displayName CONSTANT)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(bool isConnecting READ isConnecting NOTIFY isConnectingChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY hasErrorChanged)
    Q_PROPERTY(
        bool systemPasswordAvailable READ systemPasswordAvailable NOTIFY systemPasswordAvailableChanged)
    Q_PROPERTY(bool connectionComplete READ connectionComplete NOTIFY connectionCompleteChanged)
    Q_PROPERTY(bool connectDisabled READ connectDisabled NOTIFY passwordChanged)
    Q_PROPERTY(bool passwordLengthAccepted READ passwordLengthAccepted NOTIFY passwordChanged)
    Q_PROPERTY(bool showAutofill READ showAutofill NOTIFY systemPasswordAvailableChanged)

public:
    static constexpr int minimumPasswordLength = 8;
    static constexpr int maximumPasswordLength = 64;

    // The saved-password check starts at once and sets systemPasswordAvailable when it answers.
    // Without a network nothing is checked. The managers are not owned and must outlive it.
    NetworkConnectViewModel(INetworkManager* networkManager, std::optional<WifiNetwork> network,
                            ISavedWifiPasswords& savedPasswords, NetworkConnectTimings timings = {},
                            QObject* parent = nullptr);
    ~NetworkConnectViewModel() override;

    const std::optional<WifiNetwork>& network() const { return network_; }
    bool hasNetwork() const { return network_.has_value(); }
    QString ssid() const { return network_ ? network_->ssid : QString(); }
    QString displayName() const;
    QString password() const { return password_; }
    void setPassword(const QString& password);
    bool isConnecting() const { return isConnecting_; }
    const std::optional<QString>& error() const { return error_; }
    QString errorMessage() const { return error_.value_or(QString()); }
    bool hasError() const { return hasError_; }
    bool systemPasswordAvailable() const { return systemPasswordAvailable_; }
    bool connectionComplete() const { return connectionComplete_; }

    // Connect is disabled for an unsaved secured network unless the password has 8 to 64 characters.
    bool connectDisabled() const;
    // The password has 8 to 64 characters (what Return in the field asks).
    bool passwordLengthAccepted() const;
    // The computer keeps a password for the SSID and the user allows filling it in.
    bool showAutofill() const;
    // Whether filling in a saved password asks the user first (the user's setting).
    Q_INVOKABLE bool autofillNeedsConfirmation() const;

    // Starts the join; ignored while one runs or without a network.
    Q_INVOKABLE void connect();
    // Return in the password field: joins only with 8 to 64 characters.
    Q_INVOKABLE void submit();
    // Fills the password from the computer's saved one, one turn later; a failed read changes nothing.
    Q_INVOKABLE void autofillPassword();
    // Fills the saved password and joins autofillJoinDelay later, when the password then passes the
    // Connect rule and the sheet has not been closed meanwhile.
    Q_INVOKABLE void authorizeAutofill();
    // The sheet closed: a pending join of the autofill does not start.
    Q_INVOKABLE void sheetClosed();

signals:
    void passwordChanged();
    void isConnectingChanged();
    void errorChanged();
    void hasErrorChanged();
    void systemPasswordAvailableChanged();
    void connectionCompleteChanged();

private:
    QCoro::Task<> checkSavedPassword();
    QCoro::Task<> join();
    QCoro::Task<> fillPassword(bool thenJoin);
    void setIsConnecting(bool value);
    void setError(const std::optional<QString>& message);
    void setConnectionComplete(bool value);

    INetworkManager* networkManager_;
    std::optional<WifiNetwork> network_;
    ISavedWifiPasswords& savedPasswords_;
    NetworkConnectTimings timings_;
    QString password_;
    bool isConnecting_ = false;
    std::optional<QString> error_;
    bool hasError_ = false;
    bool systemPasswordAvailable_ = false;
    bool connectionComplete_ = false;
    // Counts the sheet's closings: an autofill join waits only within one.
    quint64 sheetGeneration_ = 0;
};
