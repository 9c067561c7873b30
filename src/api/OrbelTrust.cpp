#include "OrbelTrust.h"

#include "CertificateMismatchError.h"
#include "DebugManager.h"
#include "URLLoadingError.h"
#include "UserSettingsManager.h"

#include <QCryptographicHash>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QWebSocket>

namespace {
// The fingerprint a reply's refused certificate had (empty: no certificate at all).
constexpr const char* refusedFingerprintProperty = "orbelTrustRefusedFingerprint";

QString normalized(QString fingerprint) {
    return fingerprint.remove(u':').trimmed().toLower();
}

// The pin of this run when the settings could not store it; empty otherwise.
QString& unstoredPin() {
    static QString pin;
    return pin;
}

QStringList withoutEmpty(const QStringList& fingerprints) {
    QStringList result;
    for (const QString& fingerprint : fingerprints) {
        if (!normalized(fingerprint).isEmpty()) {
            result.append(normalized(fingerprint));
        }
    }
    return result;
}
} // namespace

OrbelTrust::Decision OrbelTrust::decide(const QString& fingerprint, const QStringList& pinnedFingerprints) {
    const QString presented = normalized(fingerprint);
    const QStringList pinned = withoutEmpty(pinnedFingerprints);
    if (!presented.isEmpty() && pinned.contains(presented)) {
        return Decision::trusted;
    }
    if (!pinned.isEmpty() || presented.isEmpty()) {
        return Decision::refused;
    }
    return Decision::trustOnFirstUse;
}

QString OrbelTrust::fingerprint(const QSslCertificate& certificate) {
    if (certificate.isNull()) {
        return {};
    }
    return QString::fromLatin1(certificate.digest(QCryptographicHash::Sha256).toHex());
}

QStringList OrbelTrust::pinnedFingerprints() {
    const QStringList stored = withoutEmpty(UserSettingsManager::shared().orbelCertificateFingerprints());
    if (stored.isEmpty() && !unstoredPin().isEmpty()) {
        return {unstoredPin()};
    }
    return stored;
}

bool OrbelTrust::evaluate(const QSslCertificate& leaf) {
    const QString presented = fingerprint(leaf);
    const QStringList pinned = pinnedFingerprints();
    switch (decide(presented, pinned)) {
    case Decision::trusted:
        return true;
    case Decision::trustOnFirstUse:
        if (UserSettingsManager::shared().setOrbelCertificateFingerprints({presented})) {
            unstoredPin().clear();
            Log::info(
                QStringLiteral("Pinned the Orbel's certificate on first use: SHA-256 %1").arg(presented));
        } else {
            // Kept for this run only, and said so: without it every start would trust anew.
            unstoredPin() = presented;
            Log::error(QStringLiteral("Could not store the pin of the Orbel's certificate (SHA-256 %1): the "
                                      "settings file is not writable. It is trusted for this run only.")
                           .arg(presented));
        }
        return true;
    case Decision::refused:
        break;
    }
    if (presented.isEmpty()) {
        Log::error(QStringLiteral("Refused the Orbel's connection: it presented no certificate"));
    } else {
        Log::error(QStringLiteral("Refused the Orbel's certificate: SHA-256 %1 differs from the pinned %2")
                       .arg(presented, pinned.join(QStringLiteral(", "))));
    }
    return false;
}

bool OrbelTrust::replacePin(const QString& fingerprint) {
    static const QRegularExpression sha256(QStringLiteral("^[0-9a-f]{64}$"));
    const QString pin = normalized(fingerprint);
    if (!sha256.match(pin).hasMatch()) {
        Log::error(QStringLiteral("Not a certificate fingerprint; the pin is unchanged"));
        return false;
    }
    if (UserSettingsManager::shared().setOrbelCertificateFingerprints({pin})) {
        unstoredPin().clear();
    } else {
        unstoredPin() = pin;
        Log::error(QStringLiteral("Could not store the new pin of the Orbel's certificate (SHA-256 %1): the "
                                  "settings file is not writable. It is trusted for this run only.")
                       .arg(pin));
    }
    Log::info(QStringLiteral("The user trusted the Orbel's new certificate: SHA-256 %1").arg(pin));
    return true;
}

QSslConfiguration OrbelTrust::configuration() {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setCaCertificates({});
    return configuration;
}

void OrbelTrust::prepare(QNetworkRequest& request) {
    request.setSslConfiguration(configuration());
}

void OrbelTrust::apply(QNetworkReply* reply) {
    // The pin names the exact leaf, so what the errors say of its issuer, expiry or host name no
    // longer matters once the leaf is trusted: exactly the reported errors are ignored.
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [reply](const QList<QSslError>& errors) {
        const QSslCertificate leaf = reply->sslConfiguration().peerCertificate();
        if (evaluate(leaf)) {
            reply->ignoreSslErrors(errors);
        } else {
            reply->setProperty(refusedFingerprintProperty, fingerprint(leaf));
        }
    });
    QObject::connect(reply, &QNetworkReply::encrypted, reply, [reply] {
        if (reply->property(refusedFingerprintProperty).isValid()) {
            return;
        }
        const QSslCertificate leaf = reply->sslConfiguration().peerCertificate();
        if (!evaluate(leaf)) {
            reply->setProperty(refusedFingerprintProperty, fingerprint(leaf));
            reply->abort();
        }
    });
}

void OrbelTrust::apply(QWebSocket* socket) {
    socket->setSslConfiguration(configuration());
    QObject::connect(socket, &QWebSocket::sslErrors, socket, [socket](const QList<QSslError>& errors) {
        const QSslCertificate leaf = socket->sslConfiguration().peerCertificate();
        if (evaluate(leaf)) {
            socket->ignoreSslErrors(errors);
        } else {
            socket->setProperty(refusedFingerprintProperty, fingerprint(leaf));
        }
    });
}

QString OrbelTrust::refusalOf(const QWebSocket* socket) {
    const QVariant refused = socket->property(refusedFingerprintProperty);
    if (!refused.isValid()) {
        return {};
    }
    const QString presented = refused.toString();
    if (presented.isEmpty()) {
        return QStringLiteral("the Orbel's certificate was refused: it presented none");
    }
    return QStringLiteral("the Orbel's certificate was refused: SHA-256 %1 is not pinned").arg(presented);
}

void OrbelTrust::applyToProbe(QNetworkReply* reply) {
    QObject::connect(reply, &QNetworkReply::sslErrors, reply,
                     [reply](const QList<QSslError>& errors) { reply->ignoreSslErrors(errors); });
}

std::exception_ptr OrbelTrust::refusalOf(const QNetworkReply* reply) {
    const QVariant refused = reply->property(refusedFingerprintProperty);
    if (!refused.isValid()) {
        return nullptr;
    }
    const QString presented = refused.toString();
    const QStringList pinned = pinnedFingerprints();
    if (!presented.isEmpty() && !pinned.isEmpty()) {
        return std::make_exception_ptr(CertificateMismatchError(presented, pinned));
    }
    return std::make_exception_ptr(URLLoadingError(
        QNetworkReply::SslHandshakeFailedError, QStringLiteral("The Orbel's certificate is not trusted.")));
}
