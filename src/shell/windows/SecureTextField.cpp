/*
 * Keeps a flag and the line edit's echo mode in step through one setter, which each show also uses
 * to hide the text.
 */
#include "SecureTextField.h"

#include <QShowEvent>

SecureTextField::SecureTextField(QWidget* parent)
    : QLineEdit(parent) {
    setEchoMode(QLineEdit::Password);
}

void SecureTextField::setAllowShowPassword(bool allow) {
    allowShowPassword_ = allow;
    setPasswordIsVisible(false);
}

void SecureTextField::setPasswordIsVisible(bool visible) {
    const bool changed = visible != passwordIsVisible_;
    passwordIsVisible_ = visible;
    // The echo mode keeps the text; Password mode also refuses copy and cut.
    setEchoMode(visible ? QLineEdit::Normal : QLineEdit::Password);
    // Staying silent when nothing changed lets a checkbox be connected in both directions without
    // looping.
    if (changed) {
        emit passwordIsVisibleChanged(visible);
    }
}

void SecureTextField::showEvent(QShowEvent* event) {
    QLineEdit::showEvent(event);
    setPasswordIsVisible(false);
}
