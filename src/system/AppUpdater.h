#pragma once

#include "UpdateFeed.h"

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class IPackageInstaller;

// The application's own updates. Created idle: nothing is checked in the background and no
// timer runs. A check, started by the user, fetches the feed and its detached signature over
// HTTPS (system authorities), verifies the signature over the feed's exact bytes, then parses it;
// only a higher version counts. Installing downloads the package into a private folder, checks
// its size, SHA-256 and signature, and only then hands it to the package installer. Nothing
// downloaded runs or installs unverified, and the app never asks for root itself.
class AppUpdater : public QObject {
    Q_OBJECT

public:
    enum State { idle, checking, upToDate, updateAvailable, downloading, installing, installed, failed };
    Q_ENUM(State)

    struct Configuration {
        QUrl feedURL;                            // the setting appUpdateFeedURL
        QByteArray publicKey;                    // raw Ed25519 key that signs feeds and packages
        QString currentVersion;                  // the running application's version
        QString downloadFolder;                  // made 0700 when missing
        QList<QSslCertificate> extraAuthorities; // tests only: a loopback feed's certificate
        // The built-in key, or the one in the system-wide settings file (base64 under
        // "appUpdatePublicKey"), never the user's own settings.
        static QByteArray trustedPublicKey(const QString& systemSettingsFile = defaultSystemSettingsFile());
        static QString defaultSystemSettingsFile();
        // The application's configuration: feed from the settings, trusted key, version, cache.
        static Configuration fromSettings();
    };

    AppUpdater(Configuration configuration, std::shared_ptr<IPackageInstaller> installer,
               QObject* parent = nullptr);
    ~AppUpdater() override;

    // Marks the updater as started; it still checks only when asked to.
    void start() { started_ = true; }
    bool isStarted() const { return started_; }

    State state() const { return state_; }
    bool isBusy() const { return state_ == checking || state_ == downloading || state_ == installing; }
    // The announced release after a check that found one.
    std::optional<UpdateFeed> availableUpdate() const { return available_; }
    QString errorMessage() const { return errorMessage_; }

    // A check started by the user; a call while one runs is ignored. Never throws: the outcome is
    // the state (upToDate, updateAvailable or failed with errorMessage).
    QCoro::Task<> checkForUpdates();
    // Downloads, verifies and installs the available update. Never throws.
    QCoro::Task<> installUpdate();

signals:
    void stateChanged();

private:
    QCoro::Task<QByteArray> fetch(QUrl url, qint64 limit);
    QCoro::Task<QString> download(UpdateFeed feed);
    void setState(State state, const QString& error = {});

    Configuration configuration_;
    std::shared_ptr<IPackageInstaller> installer_;
    QNetworkAccessManager network_;
    State state_ = idle;
    bool started_ = false;
    std::optional<UpdateFeed> available_;
    QString errorMessage_;
};
