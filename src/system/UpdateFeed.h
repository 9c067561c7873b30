#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// One release as the update feed announces it: a JSON object
//   {"version": "1.2.0", "notes": "plain text", "packageURL": "https://…/orbel_1.2.0.deb",
//    "size": 1234, "sha256": "<hex>", "packageSignature": "<base64 Ed25519 over the package>"}
// The feed's own bytes carry a detached Ed25519 signature, checked before they are parsed.
struct UpdateFeed {
    QString version;
    QString notes;
    QUrl packageURL;
    qint64 size = 0;
    QByteArray sha256;           // 32 bytes
    QByteArray packageSignature; // 64 bytes

    // Throws SystemTaskError when the bytes are not such an object (the package address must be
    // HTTPS, the size positive, the digest and signature of their lengths).
    static UpdateFeed parse(const QByteArray& json);
};

// Whether `candidate` is a higher version than `current`. Versions are dot-separated numbers;
// missing trailing numbers count as 0 ("1.2" equals "1.2.0"). Text that is not such a version
// is never higher.
bool isNewerVersion(const QString& candidate, const QString& current);
