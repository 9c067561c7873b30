/*
 * Holds the presented and pinned fingerprints and builds the user's message from them on request.
 */
#include "CertificateMismatchError.h"

#include "LocalizedStrings.h"

CertificateMismatchError::CertificateMismatchError(QString presentedFingerprint,
                                                   QStringList pinnedFingerprints)
    : presented_(std::move(presentedFingerprint))
    , pinned_(std::move(pinnedFingerprints)) {}

QString CertificateMismatchError::localizedErrorMessage() const {
    const QString format =
        localizedString(QStringLiteral("TrustMessages"), QStringLiteral("certificateChanged"));
    // The presented fingerprint fills the lowest-numbered placeholder, the comma-separated pins
    // the next.
    return format.arg(presented_, pinned_.join(QStringLiteral(", ")));
}
