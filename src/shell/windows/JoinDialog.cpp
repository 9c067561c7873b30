/*
 * Builds the widgets the join dialogs share and ties the password and the session to showing and
 * hiding. A subclass lays out content_ from the password row, labels and button row made here, and
 * marks a running join with setBusy. A show runs endSession and then resetForShow; a hide runs
 * endSession alone. Each endSession raises session_, so work that noted an earlier number can tell
 * that it is stale. While joining_ is set a close is refused, unless the app is quitting.
 */
#include "JoinDialog.h"

#include "ApplicationQuit.h"
#include "WindowRole.h"

#include "SecureTextField.h"
#include "WindowShake.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

// The busy indicator and the two buttons start without a parent, so nothing owns them until
// makeButtonRow puts them in its layout. Shown before that, the indicator would open as a window
// of its own.
JoinDialog::JoinDialog(JoinDialogTimings timings, QWidget* parent)
    : QWidget(parent, Qt::Dialog)
    , timings_(timings)
    , content_(new QWidget(this))
    , passwordRow_(new QWidget(content_))
    , passwordField_(new SecureTextField(passwordRow_))
    , showPasswordCheckbox_(new QCheckBox(QStringLiteral("Show password"), passwordRow_))
    , busyIndicator_(new QProgressBar)
    , cancelButton_(new QPushButton(QStringLiteral("Cancel")))
    , connectButton_(new QPushButton(QStringLiteral("Connect"))) {
    WindowRole::tellAs<JoinDialog, QAccessible::Dialog>();
    content_->setObjectName(QStringLiteral("contentFrame"));
    passwordField_->setObjectName(QStringLiteral("passwordField"));
    passwordField_->setPlaceholderText(QStringLiteral("Password"));
    passwordField_->setAccessibleName(QStringLiteral("Password")); // no label beside it to name it
    // Said after the name (Qt would say the placeholder, the name again): what the field takes.
    passwordField_->setAccessibleDescription(QStringLiteral("Minimum 8 characters"));
    showPasswordCheckbox_->setObjectName(QStringLiteral("showPasswordCheckbox"));
    busyIndicator_->setObjectName(QStringLiteral("busyIndicator"));
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    connectButton_->setObjectName(QStringLiteral("connectButton"));

    auto* passwordLayout = new QVBoxLayout(passwordRow_);
    passwordLayout->setContentsMargins(0, 0, 0, 0);
    passwordLayout->addWidget(passwordField_);
    passwordLayout->addWidget(showPasswordCheckbox_);

    // An indeterminate bar: it animates only while shown, that is while joining.
    busyIndicator_->setRange(0, 0);
    busyIndicator_->setTextVisible(false);
    busyIndicator_->setFixedWidth(64);
    busyIndicator_->setAccessibleName(QStringLiteral("Connecting"));
    busyIndicator_->hide();
    // The hidden bar keeps its place in the row, so nothing beside it moves when a join starts or
    // ends.
    QSizePolicy keepSpace = busyIndicator_->sizePolicy();
    keepSpace.setRetainSizeWhenHidden(true);
    busyIndicator_->setSizePolicy(keepSpace);

    // These two connections point at each other, but the loop ends by itself: setChecked with the
    // state already held emits no toggled, and the field signals only a real change.
    connect(showPasswordCheckbox_, &QCheckBox::toggled, passwordField_, &SecureTextField::visibilityChanged);
    // The field hides its text each time it is shown: the checkbox follows.
    connect(passwordField_, &SecureTextField::passwordIsVisibleChanged, showPasswordCheckbox_,
            &QCheckBox::setChecked);
    connect(cancelButton_, &QPushButton::clicked, this, &QWidget::close);
}

QWidget* JoinDialog::makeButtonRow(const QList<QWidget*>& leading) {
    auto* row = new QWidget(content_);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* widget : leading) {
        layout->addWidget(widget);
    }
    layout->addStretch(1);
    layout->addWidget(busyIndicator_);
    layout->addWidget(cancelButton_);
    layout->addWidget(connectButton_);
    return row;
}

void JoinDialog::setFocusChain(const QList<QWidget*>& fields, const QList<QWidget*>& leadingButtons) {
    QList<QWidget*> chain = fields;
    chain << showPasswordCheckbox_ << leadingButtons << cancelButton_ << connectButton_;
    // Each call links one pair, from the front of the chain to its end. One field and no leading
    // buttons make a chain of four and three calls: field to checkbox, checkbox to Cancel, Cancel
    // to Connect.
    for (qsizetype i = 1; i < chain.size(); ++i) {
        QWidget::setTabOrder(chain[i - 1], chain[i]);
    }
}

QLabel* JoinDialog::makeTitleLabel() {
    auto* label = new QLabel(content_);
    label->setObjectName(QStringLiteral("titleLabel"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setBold(true);
    // A font sized in pixels reports a point size of -1, so its pixel size is scaled instead: 10
    // points become 11.5, while 13 pixels give 14.95 and round to 15.
    if (font.pointSizeF() > 0) {
        font.setPointSizeF(font.pointSizeF() * 1.15);
    } else {
        font.setPixelSize(qRound(font.pixelSize() * 1.15));
    }
    label->setFont(font);
    return label;
}

QLabel* JoinDialog::makeBodyLabel() {
    auto* label = new QLabel(content_);
    label->setObjectName(QStringLiteral("subtitleLabel"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// No button is touched here: enabling and disabling the controls is up to the caller.
void JoinDialog::setBusy(bool busy) {
    joining_ = busy;
    busyIndicator_->setVisible(busy);
}

void JoinDialog::closeEvent(QCloseEvent* event) {
    // The app's quit closes it even then: the join is abandoned with the session.
    if (joining_ && !ApplicationQuit::isQuitting()) {
        // An ignored close leaves the window open, so no hide follows and the session goes on.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void JoinDialog::keyPressEvent(QKeyEvent* event) {
    // As a dialog's Escape: Cancel, which does nothing while a join runs (it is disabled then).
    if (event->matches(QKeySequence::Cancel)) {
        cancelButton_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void JoinDialog::shake() {
    if (isVisible()) {
        WindowShake::shake(content_, width(), timings_.shakeMs);
    }
}

void JoinDialog::endSession() {
    // The number goes up before the fields change, so anything their signals call already sees the
    // new session.
    ++session_;
    passwordField_->clear();
    showPasswordCheckbox_->setChecked(false);
    passwordField_->setPasswordIsVisible(false);
}

void JoinDialog::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimised window is restored, and
    // must not wipe what was typed.
    if (!event->spontaneous()) {
        endSession();
        resetForShow();
    }
}

void JoinDialog::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A minimised window is hidden spontaneously and keeps its state.
    if (!event->spontaneous()) {
        // A close and the next show raise the number twice, so compare sessions for equality and
        // never count them.
        endSession();
    }
}

void JoinDialog::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // This class gives the dialog itself no layout, so the content frame would keep its old size
    // if it were not fitted here.
    content_->setGeometry(rect());
}

QSize JoinDialog::sizeHint() const {
    // A fixed first width; the wrapped labels decide the height.
    constexpr int preferredWidth = 420;
    const int width = qMax(preferredWidth, content_->minimumSizeHint().width());
    QLayout* layout = content_->layout();
    // Wrapped labels need more height the narrower they are, so the layout is asked for its height
    // at exactly this width. Without such a layout the frame's plain size hint serves.
    const int height = layout && layout->hasHeightForWidth() ? layout->totalHeightForWidth(width)
                                                             : content_->sizeHint().height();
    return QSize(width, height);
}

// With no layout on the dialog to pass the frame's minimum on, it is forwarded by hand; otherwise
// the window could shrink until its controls are cut off.
QSize JoinDialog::minimumSizeHint() const {
    return content_->minimumSizeHint();
}
