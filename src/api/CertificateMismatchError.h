#pragma once

#include "YorvError.h"

#include <QString>
#include <QStringList>

// The Orbel presented a certificate whose SHA-256 fingerprint is not the pinned one: a new or
// reset Orbel, or another server at its address. Nothing replaces the pin by itself; the user
// may trust the presented certificate after seeing both fingerprints (IDeviceManager).
class CertificateMismatchError : public YorvError {
public:
    CertificateMismatchError(QString presentedFingerprint, QStringList pinnedFingerprints);

    // Lower-case hex without separators.
    const QString& presentedFingerprint() const { return presented_; }
    const QStringList& pinnedFingerprints() const { return pinned_; }

    // Plain text naming both fingerprints.
    QString localizedErrorMessage() const override;
    bool isCritical() const override { return false; }

private:
    QString presented_;
    QStringList pinned_;
};
