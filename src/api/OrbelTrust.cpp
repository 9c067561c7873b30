#include "OrbelTrust.h"

#include "DebugManager.h"
#include "UserSettingsManager.h"

#include <QCryptographicHash>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QWebSocket>

namespace {
QString normalized(QString fingerprint) {
    return fingerprint.remove(u':').trimmed().toLower();
}
} // namespace

OrbelTrust::Decision OrbelTrust::decide(const QString& fingerprint, const QStringList& pinnedFingerprints) {
    const QString presented = normalized(fingerprint);
    bool anyPinned = false;
    for (const QString& pinned : pinnedFingerprints) {
        const QString candidate = normalized(pinned);
        if (candidate.isEmpty()) {
            continue;
        }
        anyPinned = true;
        if (!presented.isEmpty() && candidate == presented) {
            return Decision::trusted;
        }
    }
    if (anyPinned || presented.isEmpty()) {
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

bool OrbelTrust::evaluate(const QSslCertificate& leaf) {
    auto& settings = UserSettingsManager::shared();
    const QString presented = fingerprint(leaf);
    switch (decide(presented, settings.orbelCertificateFingerprints())) {
    case Decision::trusted:
        return true;
    case Decision::trustOnFirstUse:
        settings.setOrbelCertificateFingerprints({presented});
        Log::info(QStringLiteral("Pinned the Orbel's certificate on first use: SHA-256 %1").arg(presented));
        return true;
    case Decision::refused:
        break;
    }
    Log::error(QStringLiteral("Refused the Orbel's certificate: SHA-256 %1 is not pinned")
                   .arg(presented.isEmpty() ? QStringLiteral("(none)") : presented));
    return false;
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
        if (evaluate(reply->sslConfiguration().peerCertificate())) {
            reply->ignoreSslErrors(errors);
        }
    });
    QObject::connect(reply, &QNetworkReply::encrypted, reply, [reply] {
        if (!evaluate(reply->sslConfiguration().peerCertificate())) {
            reply->setProperty(refusedProperty, true);
            reply->abort();
        }
    });
}

void OrbelTrust::apply(QWebSocket* socket) {
    socket->setSslConfiguration(configuration());
    QObject::connect(socket, &QWebSocket::sslErrors, socket, [socket](const QList<QSslError>& errors) {
        if (evaluate(socket->sslConfiguration().peerCertificate())) {
            socket->ignoreSslErrors(errors);
        }
    });
}
