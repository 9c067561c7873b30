/*
 * Collects a name, a security type and a password, and offers Connect only while canConnect()
 * accepts them. Edits and type changes run updateConnectButton(); Connect or Return starts
 * joinHiddenNetwork(), a coroutine that locks the controls through setConnecting(), awaits the
 * network manager and then closes the dialog, or unlocks and shakes it and perhaps reports.
 * configure() has to supply the manager first, as a join without one returns at once. After the
 * join is awaited, the dialog is touched only if it still exists in the session the join began in.
 */
#include "ConnectHiddenNetworkViewController.h"

#include "GraphemeCount.h"
#include "INetworkManager.h"
#include "IWindowManager.h"
#include "LabelledComboBox.h"
#include "NamelessSsid.h"
#include "NetworkSecurityType.h"
#include "SecureTextField.h"
#include "WindowKind.h"
#include "YorvError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int maximumSsidBytes = 32;
constexpr int minimumPasswordLength = 8;
} // namespace

ConnectHiddenNetworkViewController::ConnectHiddenNetworkViewController(IWindowManager& windowManager,
                                                                       JoinDialogTimings timings,
                                                                       QWidget* parent)
    : JoinDialog(timings, parent)
    , windowManager_(windowManager)
    , networkNameField_(new QLineEdit)
    , securityTypePicker_(new LabelledComboBox) {
    setObjectName(QStringLiteral("connectHiddenNetworkDialog"));
    setWindowTitle(WindowLook::of(WindowKind::connectHiddenNetwork).title);
    networkNameField_->setObjectName(QStringLiteral("networkNameField"));
    networkNameField_->setPlaceholderText(QStringLiteral("Network Name"));
    securityTypePicker_->setObjectName(QStringLiteral("securityTypePicker"));

    QLabel* title = makeTitleLabel();
    title->setText(QStringLiteral("Join a Hidden Network"));
    QLabel* subtitle = makeBodyLabel();
    subtitle->setText(QStringLiteral("Enter the name and security of the network for your Orbel to join."));

    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(QStringLiteral("Network name:"), networkNameField_);
    form->addRow(QStringLiteral("Security:"), securityTypePicker_);
    form->addRow(QStringLiteral("Password:"), passwordRow());

    auto* layout = new QVBoxLayout(contentFrame());
    layout->setContentsMargins(20, 20, 20, 16);
    layout->setSpacing(10);
    layout->addWidget(title);
    layout->addWidget(subtitle);
    layout->addSpacing(4);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addWidget(makeButtonRow({}));
    setFocusChain({networkNameField_, securityTypePicker_, passwordField()}, {});
    connectButton()->setDefault(true);
    connectButton()->setAutoDefault(true);

    // The types from the last to the first: "WPA2/WPA3", "WPA/WPA2", "None".
    const QList<NetworkSecurityType> types = allNetworkSecurityTypes();
    for (auto type = types.crbegin(); type != types.crend(); ++type) {
        securityTypePicker_->addItem(rawValue(*type));
    }
    // Chosen before the signals are connected, so onPopupSelect() does not run during
    // construction.
    securityTypePicker_->setCurrentIndex(0);

    connect(networkNameField_, &QLineEdit::textChanged, this,
            &ConnectHiddenNetworkViewController::updateConnectButton);
    connect(passwordField(), &QLineEdit::textChanged, this,
            &ConnectHiddenNetworkViewController::updateConnectButton);
    connect(securityTypePicker_, &QComboBox::currentIndexChanged, this,
            &ConnectHiddenNetworkViewController::onPopupSelect);
    connect(connectButton(), &QPushButton::clicked, this, [this] { joinHiddenNetwork(); });
    for (QLineEdit* field : {networkNameField_, static_cast<QLineEdit*>(passwordField())}) {
        connect(field, &QLineEdit::returnPressed, this, [this] {
            // Return bypasses the button, so its enabled state is checked here; it is off while a
            // join runs, which stops a second one.
            if (connectButton()->isEnabled()) {
                joinHiddenNetwork();
            }
        });
    }
    connectButton()->setEnabled(false);
    setBusy(false);
}

void ConnectHiddenNetworkViewController::configure(INetworkManager* networkManager) {
    networkManager_ = networkManager;
}

bool ConnectHiddenNetworkViewController::canConnect(const QString& name, const QString& securityTitle,
                                                    const QString& password) {
    // The limit counts bytes, not characters: 17 letters of two bytes each make 34 and are
    // refused, while 32 ASCII letters fit.
    const qsizetype nameBytes = name.toUtf8().size();
    if (nameBytes < 1 || nameBytes > maximumSsidBytes || isNamelessSsid(name)) {
        return false;
    }
    // With "None" the password is not looked at. Otherwise characters as the user sees them count,
    // so a letter built from several code points adds one.
    return securityTitle == noSecurityTitle || graphemeCount(password) >= minimumPasswordLength;
}

bool ConnectHiddenNetworkViewController::secured() const {
    return securityTypePicker_->currentText() != noSecurityTitle;
}

void ConnectHiddenNetworkViewController::updateConnectButton() {
    connectButton()->setEnabled(
        canConnect(networkNameField_->text(), securityTypePicker_->currentText(), passwordField()->text()));
}

void ConnectHiddenNetworkViewController::onPopupSelect() {
    const bool isSecured = secured();
    passwordField()->setEnabled(isSecured);
    showPasswordCheckbox()->setEnabled(isSecured);
    // clear() signals a change only if there was text, so the button is updated explicitly as
    // well; with an empty field, a switch to or from "None" would otherwise leave its state stale.
    passwordField()->clear();
    updateConnectButton();
}

void ConnectHiddenNetworkViewController::setConnecting(bool connecting) {
    networkNameField_->setEnabled(!connecting);
    // Both password controls depend on the type as well, so the end of a join does not open them
    // for "None".
    passwordField()->setEnabled(!connecting && secured());
    showPasswordCheckbox()->setEnabled(!connecting && secured());
    securityTypePicker_->setEnabled(!connecting);
    cancelButton()->setEnabled(!connecting);
    if (connecting) {
        connectButton()->setEnabled(false);
    } else {
        // Worked out from the fields rather than simply switched on, so unlocking does not offer
        // Connect for input that canConnect() refuses.
        updateConnectButton();
    }
    setBusy(connecting);
}

QCoro::Task<> ConnectHiddenNetworkViewController::joinHiddenNetwork() {
    if (!networkManager_ ||
        !canConnect(networkNameField_->text(), securityTypePicker_->currentText(), passwordField()->text())) {
        co_return;
    }
    setConnecting(true);
    // The dialog may be destroyed while the join is awaited, so what is needed afterwards is
    // copied to locals and the dialog itself is reached through this guarded pointer.
    const QPointer<ConnectHiddenNetworkViewController> self(this);
    IWindowManager& windows = windowManager_;
    INetworkManager* manager = networkManager_;
    const int session = this->session();
    const QString ssid = networkNameField_->text();
    const std::optional<QString> password(passwordField()->text()); // empty with "None"
    // C++ forbids co_await inside a catch handler, so the handlers only note the outcome and the
    // alert is awaited after them.
    enum class Outcome { joined, critical, quiet, unexpected } outcome = Outcome::joined;
    QString message;
    try {
        co_await manager->connectToHiddenNetwork(ssid, password);
    } catch (const YorvError& error) {
        // A YorvError that is not critical ends as quiet: the dialog shakes but no alert follows.
        outcome = error.isCritical() ? Outcome::critical : Outcome::quiet;
        message = error.localizedErrorMessage();
    } catch (const std::exception&) {
        outcome = Outcome::unexpected;
    }
    // A stale join returns without unlocking the controls, as they may already serve a later
    // session; resetForShow() unlocks them.
    if (!self || self->session() != session) {
        co_return;
    }
    if (outcome == Outcome::joined) {
        self->setConnecting(false); // a join that runs refuses the close
        self->close();
        co_return;
    }
    self->setConnecting(false);
    self->shake();
    if (outcome == Outcome::critical) {
        co_await windows.report(QStringLiteral("Connection Error"), message);
    } else if (outcome == Outcome::unexpected) {
        co_await windows.report(QStringLiteral("Unexpected Connection Error"),
                                QStringLiteral("An unexpected error has occurred. Please try again."));
    }
}

void ConnectHiddenNetworkViewController::resetForShow() {
    // Every opening starts empty: a name typed before and cancelled is never joined by mistake.
    networkNameField_->clear();
    securityTypePicker_->setCurrentIndex(0);
    // Comes after the picker is reset, since the password controls and Connect are set from its
    // current type.
    setConnecting(false);
    networkNameField_->setFocus(); // the name comes first
}
