#pragma once

#include "YorvError.h"

#include <QString>

// The credential store's errors. Not critical; fixed texts, not looked up in a string table.
//
// Only `noLocalCredentialsFound` says that nothing is kept. A keyring that is locked, missing or
// failing could not answer: what it keeps is unknown, and a credential it keeps is still there.
class KeychainError : public YorvError {
public:
    enum class Kind {
        noLocalCredentialsFound, // nothing readable is kept for the Orbel
        keyringLocked,           // the keyring that keeps (or would keep) it is locked
        noSecretService,         // no Secret Service answers on the session bus
        credentialRefused,       // the credential breaks the credential rule (detail: why)
        notKept,                 // the Secret Service refused for another reason (detail: its message)
        notRemoved,              // the Secret Service did not remove it (detail: its message)
        notRead,                 // the Secret Service failed to read it (detail: its message)
    };
    // What the store was asked to do when it failed: the texts of a locked or missing keyring say it.
    enum class Access { keeping, reading };

    explicit KeychainError(Kind kind = Kind::noLocalCredentialsFound, QString detail = {},
                           Access access = Access::keeping)
        : kind_(kind)
        , detail_(std::move(detail))
        , access_(access) {}
    static KeychainError noLocalCredentialsFound() { return KeychainError(Kind::noLocalCredentialsFound); }

    Kind kind() const { return kind_; }
    const QString& detail() const { return detail_; }

    QString localizedErrorMessage() const override {
        const bool reading = access_ == Access::reading;
        switch (kind_) {
        case Kind::noLocalCredentialsFound:
            return QStringLiteral("No local credentials found.");
        case Kind::keyringLocked:
            return reading ? QStringLiteral("The kept sign-in could not be read: the keyring is locked. "
                                            "Unlock it, then try again.")
                           : QStringLiteral("The sign-in could not be kept: the keyring is locked. Unlock "
                                            "it, then try again.");
        case Kind::noSecretService:
            return reading ? QStringLiteral("The kept sign-in could not be read: no keyring (Secret "
                                            "Service) is running. Start one, then try again.")
                           : QStringLiteral("The sign-in could not be kept: no keyring (Secret Service) is "
                                            "running. Start one, then try again.");
        case Kind::credentialRefused:
            return QStringLiteral("The Orbel issued a sign-in this computer cannot keep: %1.").arg(detail_);
        case Kind::notKept:
            return QStringLiteral("The sign-in could not be kept in the keyring: %1").arg(detail_);
        case Kind::notRemoved:
            return QStringLiteral("The sign-in could not be removed from the keyring: %1").arg(detail_);
        case Kind::notRead:
            return QStringLiteral("The kept sign-in could not be read from the keyring: %1").arg(detail_);
        }
        return {};
    }
    bool isCritical() const override { return false; }

private:
    Kind kind_;
    QString detail_;
    Access access_;
};
