#pragma once

#include <QList>
#include <QSslError>
#include <QString>
#include <QStringList>

class QNetworkReply;
class QNetworkRequest;
class QSslCertificate;
class QSslConfiguration;
class QWebSocket;

// Trust in the Orbel's own certificate, which no public authority vouches for. The Orbel's leaf
// certificate is accepted only when its SHA-256 fingerprint is one of the pinned fingerprints
// of the settings (orbelCertificateFingerprints). While no fingerprint is pinned, the first leaf
// presented is pinned (trust on first use). Any other certificate ends in a failed handshake.
//
// Usage for a REST request:   OrbelTrust::prepare(request); reply = nam.get(request);
// OrbelTrust::apply(reply); Usage for a WebSocket:      OrbelTrust::apply(socket); socket->open(...); (before
// open)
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

    // Decides for the certificate against the settings, pins it on first use, and logs a refusal.
    static bool evaluate(const QSslCertificate& leaf);

    // A TLS configuration without certificate authorities, so that every certificate the Orbel
    // presents reaches the pin check, even one that a public authority happens to vouch for.
    static QSslConfiguration configuration();
    static void prepare(QNetworkRequest& request);

    // Decides at the reply's sslErrors signal: a pinned leaf has exactly the reported errors
    // ignored; any other leaf leaves them in place, so the handshake fails. A connection that
    // became encrypted without the check (a request not prepared) is aborted unless its leaf is
    // trusted.
    static void apply(QNetworkReply* reply);
    // The same for a WebSocket; sets its TLS configuration too, so call it before open().
    static void apply(QWebSocket* socket);

    // The dynamic property set on a reply that was aborted because its certificate was refused.
    static constexpr const char* refusedProperty = "orbelTrustRefused";
};
