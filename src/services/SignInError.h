#pragma once

#include "YorvError.h"

#include <QString>

// A sign-in that did not end with a working session, though the Orbel accepted the device user:
// the session check after signing in failed (detail: why), or initialisation did not settle
// signed in. Not critical; fixed texts.
class SignInError : public YorvError {
public:
    enum class Kind { sessionNotConfirmed, notSignedIn };

    static SignInError sessionNotConfirmed(QString detail) {
        return SignInError(Kind::sessionNotConfirmed, std::move(detail));
    }
    static SignInError notSignedIn() { return SignInError(Kind::notSignedIn, {}); }

    Kind kind() const { return kind_; }

    QString localizedErrorMessage() const override {
        if (kind_ == Kind::sessionNotConfirmed) {
            return QStringLiteral("The Orbel did not confirm the new session: %1 Try again.").arg(detail_);
        }
        return QStringLiteral("The Orbel did not settle signed in. Try again.");
    }
    bool isCritical() const override { return false; }

private:
    SignInError(Kind kind, QString detail)
        : kind_(kind)
        , detail_(std::move(detail)) {}

    Kind kind_;
    QString detail_;
};
