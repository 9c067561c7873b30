#pragma once

#include <QLineEdit>

// A password field whose text can be shown in the clear. Switching keeps the text; while hidden
// the text cannot be copied or cut out of the field. Every time the field is shown in a window
// its text is hidden again (and passwordIsVisibleChanged tells the checkbox that drives it).
class SecureTextField : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(bool allowShowPassword READ allowShowPassword WRITE setAllowShowPassword)
    Q_PROPERTY(bool passwordIsVisible READ passwordIsVisible WRITE setPasswordIsVisible NOTIFY
                   passwordIsVisibleChanged)

public:
    explicit SecureTextField(QWidget* parent = nullptr);

    bool allowShowPassword() const { return allowShowPassword_; }
    // Stores the value and hides the text, whatever the value.
    void setAllowShowPassword(bool allow);
    bool passwordIsVisible() const { return passwordIsVisible_; }
    void setPasswordIsVisible(bool visible);

public slots:
    // For a show-password checkbox's toggled signal.
    void visibilityChanged(bool checked) { setPasswordIsVisible(checked); }

signals:
    void passwordIsVisibleChanged(bool visible);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool allowShowPassword_ = true;
    bool passwordIsVisible_ = false;
};
