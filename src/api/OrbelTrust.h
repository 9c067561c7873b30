#pragma once

#include <QList>
#include <QSslError>
#include <QString>
#include <QStringList>

#include <exception>

class QNetworkReply;
class QNetworkRequest;
class QSslCertificate;
class QSslConfiguration;
class QWebSocket;

// Trust in the Orbel's own certificate, which no public authority vouches for. The Orbel's leaf
// certificate is accepted only when its SHA-256 fingerprint is one of the pinned fingerprints
// of the settings (orbelCertificateFingerprints). While no fingerprint is pinned, the first leaf
// presented to an Orbel request is pinned (trust on first use). Any other certificate ends in a
// failed handshake; only replacePin(), on the user's confirmation, changes a pin.
//
// A discovery probe never pins: it may meet any router, so it accepts whatever certificate it
// sees, only to read the reply's status and header fields (applyToProbe()).
//
// Usage for a REST request:   OrbelTrust::prepare(request); reply = nam.get(request);
//                             OrbelTrust::apply(reply);
// Usage for a WebSocket:      OrbelTrust::apply(socket); socket->open(...);   (before open)
class OrbelTrust {
public:
    enum class Decision {
        trusted,         // the fingerprint is pinned
        trustOnFirstUse, // nothing is pinned yet: pin this fingerprint and accept it
        refused,         // other fingerprints are pinned
    };

    // The pure decision. Fingerprints compare as hex without regard to case or ':' separators.
    static Decision decide(const QString& fingerprint, const QStringList& pinnedFingerprints);

    // SHA-256 of the certificate's DER form, lower-case hex without separators.
    static QString fingerprint(const QSslCertificate& certificate);

    // The pinned fingerprints: those of the settings or, when a pin could not be stored there,
    // the one pinned in this run.
    static QStringList pinnedFingerprints();

    // Decides for the certificate, pins it on first use, and logs a refusal with both
    // fingerprints. A pin that cannot be stored is reported in the log and kept for this run.
    static bool evaluate(const QSslCertificate& leaf);

    // Replaces every pin by this fingerprint: only on the user's confirmation of the certificate
    // a mismatch presented. Returns false (and changes nothing) for a text that is no SHA-256
    // fingerprint.
    static bool replacePin(const QString& fingerprint);

    // A TLS configuration without certificate authorities, so that every certificate the Orbel
    // presents reaches the pin check, even one that a public authority happens to vouch for.
    static QSslConfiguration configuration();
    static void prepare(QNetworkRequest& request);

    // Decides at the reply's sslErrors signal: a pinned leaf has exactly the reported errors
    // ignored; any other leaf leaves them in place, so the handshake fails, and the reply keeps
    // the refused fingerprint (refusalOf()). A connection that became encrypted without the check
    // (a request not prepared) is aborted unless its leaf is trusted.
    static void apply(QNetworkReply* reply);
    // The same for a WebSocket; sets its TLS configuration too, so call it before open().
    static void apply(QWebSocket* socket);
    // For a discovery probe: any certificate is accepted and nothing is pinned.
    static void applyToProbe(QNetworkReply* reply);

    // The error a reply refused by apply() ends with: CertificateMismatchError when another
    // certificate is pinned, otherwise a handshake failure (URLLoadingError). Null when the
    // reply's certificate was not refused.
    static std::exception_ptr refusalOf(const QNetworkReply* reply);
    // Why apply() refused the WebSocket's certificate, for its failure's log line (the socket's
    // own error names the first TLS error, not the pin); empty when it was not refused.
    static QString refusalOf(const QWebSocket* socket);
};
