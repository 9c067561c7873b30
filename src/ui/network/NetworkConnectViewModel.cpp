/*
 * Runs the join of one Wi-Fi network and publishes its progress through property signals. A join
 * is a coroutine that works on copies of the network and password, then queues its outcome to the
 * event loop; an autofill is a second coroutine that can end by starting the same join. Both hold
 * a QPointer and test it after a suspension, since the sheet's model may be deleted while they
 * wait. A listener on the network manager covers failures reported after the join was accepted.
 */
#include "NetworkConnectViewModel.h"

#include "GraphemeCount.h"
#include "INetworkManager.h"
#include "ISavedWifiPasswords.h"
#include "JoinErrorText.h"
#include "NetworkManagerError.h"
#include "UserSettingsManager.h"
#include "WifiNetworkText.h"

#include <qcoro/qcorotimer.h>

NetworkConnectViewModel::NetworkConnectViewModel(INetworkManager* networkManager,
                                                 std::optional<WifiNetwork> network,
                                                 ISavedWifiPasswords& savedPasswords,
                                                 NetworkConnectTimings timings, QObject* parent)
    : QObject(parent)
    , networkManager_(networkManager)
    , network_(std::move(network))
    , savedPasswords_(savedPasswords)
    , timings_(timings) {
    if (!network_) {
        return;
    }
    checkSavedPassword();
    if (networkManager_) {
        // After the Orbel accepted the join, a failure to join this network brings the form back.
        QPointer<NetworkConnectViewModel> self(this);
        const QString ssid = network_->ssid;
        // Updates about other networks arrive here too, so only a connectingFailed state that
        // carries this SSID goes further.
        networkManager_->addListener(*this, [self, ssid](const NetworkUpdate& update) {
            const NetworkUpdate::StateChange* change = update.networkState();
            if (!change || change->newState.kind() != NetworkState::Kind::connectingFailed ||
                !change->newState.network() || change->newState.network()->ssid != ssid) {
                return;
            }
            QMetaObject::invokeMethod(
                self.data(),
                [self, ssid] {
                    // Tested when the queued call runs. Before connectionComplete_ is set, join()
                    // reports the failure itself, and while a new join runs an old failure must
                    // not disturb it.
                    if (self && self->connectionComplete_ && !self->isConnecting_) {
                        self->setError(
                            NetworkManagerError::cannotConnectToNetwork(ssid).localizedErrorMessage());
                        self->setConnectionComplete(false);
                    }
                },
                Qt::QueuedConnection);
        });
    }
}

NetworkConnectViewModel::~NetworkConnectViewModel() {
    // The same condition under which the constructor added the listener.
    if (networkManager_ && network_) {
        networkManager_->removeListener(*this);
    }
}

QString NetworkConnectViewModel::displayName() const {
    return network_ ? WifiNetworkText::displayName(network_->ssid) : QString();
}

void NetworkConnectViewModel::setPassword(const QString& password) {
    password_ = password;
    emit passwordChanged();
}

bool NetworkConnectViewModel::passwordLengthAccepted() const {
    const int length = graphemeCount(password_);
    // Both limits are included: 8 and 64 characters pass, 7 and 65 do not.
    return length >= minimumPasswordLength && length <= maximumPasswordLength;
}

bool NetworkConnectViewModel::connectDisabled() const {
    // A network with an id is already saved and an open one needs no password, so neither is held
    // back by the field. An unsaved secured network with 7 characters gives true, with 8 false.
    return network_ && !network_->id && network_->hasSecurity() && !passwordLengthAccepted();
}

bool NetworkConnectViewModel::showAutofill() const {
    return systemPasswordAvailable_ && UserSettingsManager::shared().autofillPassword();
}

bool NetworkConnectViewModel::autofillNeedsConfirmation() const {
    return UserSettingsManager::shared().autofillPasswordWarning();
}

QCoro::Task<> NetworkConnectViewModel::checkSavedPassword() {
    QPointer<NetworkConnectViewModel> self(this);
    const QString ssid = network_->ssid;
    const bool available = co_await savedPasswords_.hasSavedWifiPassword(ssid);
    if (self) {
        self->systemPasswordAvailable_ = available;
        emit self->systemPasswordAvailableChanged();
    }
}

void NetworkConnectViewModel::connect() {
    // join() sets isConnecting_ before its first suspension, so a second call in the same turn
    // already stops here.
    if (isConnecting_ || !network_ || !networkManager_) {
        return;
    }
    join();
}

void NetworkConnectViewModel::submit() {
    if (passwordLengthAccepted()) {
        connect();
    }
}

QCoro::Task<> NetworkConnectViewModel::join() {
    QPointer<NetworkConnectViewModel> self(this);
    // Copied into the coroutine before the first wait: the password may be edited, or this object
    // deleted, while the manager works.
    const WifiNetwork network = *network_;
    const QString password = password_;
    INetworkManager* manager = networkManager_;
    setIsConnecting(true);
    std::exception_ptr failure;
    try {
        if (network.id) {
            co_await manager->initiateConnection(network, false);
        } else {
            co_await manager->connect(network, password);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // From here on members are used, so a deleted model ends the coroutine and its outcome is
    // dropped.
    if (!self) {
        co_return;
    }
    const QString message = failure ? joinErrorText(failure, network.ssid) : QString();
    const bool failed = bool(failure);
    // This only queues the outcome. The setIsConnecting(false) at the end of the function runs
    // before it.
    QMetaObject::invokeMethod(
        this,
        [self, failed, message] {
            if (!self) {
                return;
            }
            if (failed) {
                self->setError(message);
            } else {
                self->setConnectionComplete(true);
                self->setIsConnecting(false);
            }
        },
        Qt::QueuedConnection);
    setIsConnecting(false);
}

void NetworkConnectViewModel::autofillPassword() {
    if (network_) {
        fillPassword(false);
    }
}

void NetworkConnectViewModel::authorizeAutofill() {
    if (network_) {
        fillPassword(true);
    }
}

void NetworkConnectViewModel::sheetClosed() {
    ++sheetGeneration_;
}

QCoro::Task<> NetworkConnectViewModel::fillPassword(bool thenJoin) {
    QPointer<NetworkConnectViewModel> self(this);
    // Remembers which opening of the sheet asked. If it is 0 here and sheetClosed() makes it 1
    // during the delay, the comparison at the end fails and no join starts.
    const quint64 generation = sheetGeneration_;
    const QString ssid = network_->ssid;
    const std::chrono::milliseconds delay = timings_.autofillJoinDelay;
    co_await QCoro::sleepFor(std::chrono::milliseconds(0)); // one turn later, as the sheet expects
    if (!self) {
        co_return;
    }
    std::optional<QString> saved;
    try {
        // When the read throws, saved stays empty and the typed password is kept; a requested join
        // still goes on to the checks after the delay.
        saved = co_await savedPasswords_.savedWifiPassword(ssid);
    } catch (...) {
    }
    if (!self) {
        co_return;
    }
    if (saved) {
        self->setPassword(*saved);
    }
    if (!thenJoin) {
        co_return;
    }
    co_await QCoro::sleepFor(delay);
    if (self && self->sheetGeneration_ == generation && !self->connectDisabled()) {
        self->connect();
    }
}

void NetworkConnectViewModel::setIsConnecting(bool value) {
    isConnecting_ = value;
    emit isConnectingChanged();
}

void NetworkConnectViewModel::setError(const std::optional<QString>& message) {
    error_ = message;
    emit errorChanged();
    // Set after the message, so a handler of hasErrorChanged finds the new text in place.
    hasError_ = error_.has_value();
    emit hasErrorChanged();
}

void NetworkConnectViewModel::setConnectionComplete(bool value) {
    connectionComplete_ = value;
    emit connectionCompleteChanged();
}
