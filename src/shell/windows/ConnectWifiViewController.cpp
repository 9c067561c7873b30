/*
 * Asks for one network's password and joins it, with a typed password or the one saved on this
 * computer. setNetwork() supplies the network and the manager, without which connectToNetwork()
 * returns at once. Autofill runs as a chain: refreshAutofillButton() decides whether the button
 * shows, autofillPassword() asks for consent where the settings want it and fills the field, and
 * the autofillJoin_ timer then calls connectToNetwork(). The coroutines note the session they
 * start in and give up after an await if the dialog is gone or the session has changed, so a late
 * answer does not touch a newer session's controls.
 */
#include "ConnectWifiViewController.h"

#include "DialogText.h"
#include "INetworkManager.h"
#include "ISavedWifiPasswords.h"
#include "IWindowManager.h"
#include "LocalizedStrings.h"
#include "SecureTextField.h"
#include "UserSettingsManager.h"
#include "YorvError.h"

#include <QCheckBox>
#include <QCoroTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>

ConnectWifiViewController::ConnectWifiViewController(IWindowManager& windowManager,
                                                     std::shared_ptr<ISavedWifiPasswords> savedPasswords,
                                                     JoinDialogTimings timings, QWidget* parent)
    : JoinDialog(timings, parent)
    , windowManager_(windowManager)
    , savedPasswords_(std::move(savedPasswords))
    , titleLabel_(makeTitleLabel())
    , subtitleLabel_(makeBodyLabel())
    , autofillButton_(new QPushButton(QStringLiteral("Autofill")))
    , autofillJoin_(new QTimer(this)) {
    setObjectName(QStringLiteral("connectWifiDialog"));
    autofillButton_->setObjectName(QStringLiteral("autofillButton"));
    autofillButton_->setToolTip(QStringLiteral("Fill in the password this computer keeps for this network"));
    autofillButton_->hide();
    autofillJoin_->setSingleShot(true);

    auto* layout = new QVBoxLayout(contentFrame());
    layout->setContentsMargins(20, 20, 20, 16);
    layout->setSpacing(10);
    layout->addWidget(titleLabel_);
    layout->addWidget(subtitleLabel_);
    layout->addSpacing(4);
    layout->addWidget(passwordRow());
    layout->addStretch(1);
    layout->addWidget(makeButtonRow({autofillButton_}));
    setFocusChain({passwordField()}, {autofillButton_});
    connectButton()->setDefault(true);
    connectButton()->setAutoDefault(true);

    connect(autofillButton_, &QPushButton::clicked, this, [this] { autofillPassword(); });
    connect(connectButton(), &QPushButton::clicked, this, [this] { connectToNetwork(); });
    connect(passwordField(), &QLineEdit::returnPressed, this, [this] {
        if (connectButton()->isEnabled()) {
            connectToNetwork();
        }
    });
    connect(autofillJoin_, &QTimer::timeout, this, [this] { connectToNetwork(); });
}

QString ConnectWifiViewController::text(const QString& key) const {
    return localizedString(stringsFileName, key, QString());
}

void ConnectWifiViewController::setNetwork(const WifiNetwork& network, INetworkManager* networkManager) {
    // The SSID alone decides, and the first network ever set counts as a switch too.
    const bool switched = !network_ || network_->ssid != network.ssid;
    network_ = network;
    networkManager_ = networkManager;
    if (isVisible() && switched) {
        // Starts over for the new network: nothing of the first one's join or password applies.
        endSession();
        resetForShow();
    } else if (isVisible()) {
        // The same network again, perhaps with new details: the labels and the Autofill button are
        // refreshed, while the typed password and a running join are left alone.
        updateLabels();
        configureControls();
    } else {
        // While the dialog is hidden only the labels are set; resetForShow() does the rest.
        updateLabels();
    }
}

void ConnectWifiViewController::updateLabels() {
    const QString ssid = network_ ? network_->ssid : QString();
    setWindowTitle(DialogText::windowTitle(text(QStringLiteral("windowTitle")).arg(DialogText::line(ssid))));
    titleLabel_->setText(
        text(QStringLiteral("title")).arg(DialogText::line(ssid, titleLabel_->fontMetrics())));
    subtitleLabel_->setText(text(QStringLiteral("body")));
}

void ConnectWifiViewController::configureControls() {
    refreshAutofillButton();
}

QCoro::Task<> ConnectWifiViewController::refreshAutofillButton() {
    // Hidden until the lookup answers, so an earlier network's result is not offered for this one.
    autofillButton_->hide();
    if (!network_ || !UserSettingsManager::shared().autofillPassword() || !savedPasswords_) {
        co_return;
    }
    const QPointer<ConnectWifiViewController> self(this);
    const std::shared_ptr<ISavedWifiPasswords> passwords = savedPasswords_;
    const int session = this->session();
    const QString ssid = network_->ssid;
    bool saved = false;
    try {
        saved = co_await passwords->hasSavedWifiPassword(ssid);
    } catch (const std::exception&) {
        saved = false;
    }
    // The SSID is compared as well because setNetwork() on a hidden dialog replaces the network
    // without ending the session.
    if (!self || self->session() != session || !self->network_ || self->network_->ssid != ssid) {
        co_return;
    }
    self->autofillButton_->setVisible(saved);
}

void ConnectWifiViewController::setControlsEnabled(bool enabled) {
    showPasswordCheckbox()->setEnabled(enabled);
    connectButton()->setEnabled(enabled);
    cancelButton()->setEnabled(enabled);
    autofillButton_->setEnabled(enabled);
    // Read-only rather than disabled, since a disabled field would lose the keyboard focus.
    passwordField()->setReadOnly(!enabled);
}

bool ConnectWifiViewController::autofillJoinPending() const {
    return autofillJoin_->isActive();
}

QCoro::Task<> ConnectWifiViewController::autofillPassword() {
    if (!network_) {
        co_return;
    }
    const QPointer<ConnectWifiViewController> self(this);
    const std::shared_ptr<ISavedWifiPasswords> passwords = savedPasswords_;
    const int session = this->session();
    const QString ssid = network_->ssid;
    const std::chrono::milliseconds readDelay(timings_.autofillReadDelayMs);
    if (UserSettingsManager::shared().autofillPasswordWarning()) {
        const QString title = text(QStringLiteral("autofillAlertTitle"));
        const QString message = text(QStringLiteral("autofillAlertBody")).arg(DialogText::line(ssid));
        const bool allowed = co_await windowManager_.confirm(title, message, QStringLiteral("Authorize"),
                                                             AlertStyle::informational);
        // The dialog can close or switch networks while the question is open, so consent counts
        // only for the session it was asked in.
        if (!allowed || !self || self->session() != session) {
            co_return;
        }
    }
    // The event loop keeps running during the delay, so the session is checked again after it, and
    // once more after the password is read.
    co_await QCoro::sleepFor(readDelay);
    if (!self || self->session() != session || !passwords) {
        co_return;
    }
    QString password;
    try {
        password = co_await passwords->savedWifiPassword(ssid);
    } catch (const std::exception&) {
        co_return; // refused or missing: the field keeps its text
    }
    if (!self || self->session() != session) {
        co_return;
    }
    self->passwordField()->setText(password);
    // Joining waits for the timer, so the filled field is seen first; starting it again while it
    // runs restarts the delay, and one join results.
    self->autofillJoin_->start(self->timings_.autofillJoinDelayMs);
}

QCoro::Task<> ConnectWifiViewController::connectToNetwork() {
    if (!network_ || !networkManager_) {
        co_return;
    }
    // Connect or Return may come before the autofill delay is over; without the stop, the timer
    // would start a second join.
    autofillJoin_->stop();
    setControlsEnabled(false);
    setBusy(true);
    const QPointer<ConnectWifiViewController> self(this);
    IWindowManager& windows = windowManager_;
    INetworkManager* manager = networkManager_;
    const int session = this->session();
    // Copied because setNetwork() can replace network_ during the await, and the alert below must
    // name the network that was tried.
    const WifiNetwork network = *network_;
    // Always holds a value, an empty string when the field is empty.
    const std::optional<QString> password(passwordField()->text());
    QString failure;
    bool failed = false;
    try {
        co_await manager->connect(network, password);
    } catch (const std::exception& error) {
        // Noted here and reported after the handler, as C++ does not allow co_await in a catch.
        failed = true;
        failure = displayMessage(error);
    }
    // Only while the dialog still shows the network tried.
    if (!self || self->session() != session) {
        co_return;
    }
    if (!failed) {
        self->setBusy(false); // a join that runs refuses the close
        self->close();
        co_return;
    }
    self->setControlsEnabled(true);
    self->setBusy(false);
    self->shake();
    co_await windows.report(QStringLiteral("Error Connecting To ") + DialogText::line(network.ssid), failure);
}

void ConnectWifiViewController::endSession() {
    // A password filled in for one session must not start a join in the next, perhaps for another
    // network.
    autofillJoin_->stop();
    JoinDialog::endSession();
}

void ConnectWifiViewController::resetForShow() {
    // Needed because a join dropped with its session returns early and leaves the controls
    // disabled.
    setControlsEnabled(true);
    setBusy(false);
    updateLabels();
    configureControls();
    passwordField()->setFocus(); // where the typing goes
}
