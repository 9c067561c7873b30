#pragma once

#include "JoinDialogTimings.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class SecureTextField;

// What the two join dialogs share: a content frame that shakes after a failed join, the password
// field with its show-password checkbox, a busy indicator shown only while joining, and the Cancel
// and Connect buttons. A dialog is a window of its own, not modal, hidden and reused when closed.
// While a join runs the dialog cannot be closed (its title bar's close is refused, as Cancel is
// disabled), so its outcome is always shown; only the app's quit closes it then. Escape is Cancel.
// Every show and every other close (Cancel, the title bar, a close-all) empties the password,
// unchecks show-password and ends the session: an autofill still running for it has no effect.
class JoinDialog : public QWidget {
    Q_OBJECT

public:
    SecureTextField* passwordField() const { return passwordField_; }
    QCheckBox* showPasswordCheckbox() const { return showPasswordCheckbox_; }
    QProgressBar* busyIndicator() const { return busyIndicator_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    QPushButton* connectButton() const { return connectButton_; }
    QWidget* contentFrame() const { return content_; }
    // Changes whenever what a join started earlier applies to has gone (show, close, another network).
    int session() const { return session_; }
    bool isJoining() const { return joining_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    explicit JoinDialog(JoinDialogTimings timings, QWidget* parent = nullptr);

    // The password row and the checkbox under it, for the subclass's form.
    QWidget* passwordRow() const { return passwordRow_; }
    // A row of the busy indicator, the given leading widgets, then Cancel and Connect.
    QWidget* makeButtonRow(const QList<QWidget*>& leading);
    QLabel* makeTitleLabel();
    QLabel* makeBodyLabel();
    // Tab goes through the given fields in this order, then the show-password checkbox, the
    // leading widgets of the button row, Cancel and Connect: the order they are drawn in.
    void setFocusChain(const QList<QWidget*>& fields, const QList<QWidget*>& leadingButtons);

    // Joining or idle: the busy indicator, and whether a close is refused.
    void setBusy(bool busy);
    // Shakes the content frame.
    void shake();
    // Empties the password, unchecks show-password and starts a new session.
    virtual void endSession();
    // Called on every show, after the session ended: back to idle.
    virtual void resetForShow() = 0;

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    const JoinDialogTimings timings_;

private:
    QWidget* content_;
    QWidget* passwordRow_;
    SecureTextField* passwordField_;
    QCheckBox* showPasswordCheckbox_;
    QProgressBar* busyIndicator_;
    QPushButton* cancelButton_;
    QPushButton* connectButton_;
    int session_ = 0;
    bool joining_ = false;
};
