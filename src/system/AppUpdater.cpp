/*
 * Checks for, downloads and installs application updates as coroutines that report through one
 * state. checkForUpdates() fetches the feed and its signature with fetch(), and a verified newer
 * release is kept in available_; installUpdate() passes a copy of it to download() and the
 * resulting path to the installer. The helpers throw SystemTaskError, which the two public
 * coroutines turn into the failed state and its message. isBusy() keeps a check and an
 * installation from overlapping, since both change the same state.
 */
#include "AppUpdater.h"

#include "DebugManager.h"
#include "Ed25519Signature.h"
#include "IPackageInstaller.h"
#include "SystemTaskError.h"
#include "UserSettingsManager.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QPointer>
#include <QSettings>
#include <QSslConfiguration>
#include <QStandardPaths>

#include <qcoro/qcoronetworkreply.h>

namespace {

// The release key's public half.
const QByteArray builtInPublicKey = QByteArray::fromBase64("PPZBYJwI4JBGShJpRMrjPZynVulEiQkcbDNpkP3uAbw=");

constexpr qint64 feedLimit = 256 * 1024;
constexpr qint64 signatureLimit = 1024;

} // namespace

QString AppUpdater::Configuration::defaultSystemSettingsFile() {
    return QStringLiteral("/etc/xdg/Yorv/YorvClient.conf");
}

// The system file can replace the built-in key. An unreadable value is logged and the built-in key
// is used: with AbortOnBase64DecodingErrors a stray character gives an empty array, which fails
// the 32-byte test just as a key of the wrong length does.
QByteArray AppUpdater::Configuration::trustedPublicKey(const QString& systemSettingsFile) {
    if (QFileInfo::exists(systemSettingsFile)) {
        const QSettings system(systemSettingsFile, QSettings::IniFormat);
        const QString text = system.value(QStringLiteral("appUpdatePublicKey")).toString();
        if (!text.isEmpty()) {
            const QByteArray key =
                QByteArray::fromBase64(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (key.size() == 32) {
                return key;
            }
            Log::warning(
                QStringLiteral("Ignoring the system's appUpdatePublicKey: not a base64 Ed25519 key"));
        }
    }
    return builtInPublicKey;
}

AppUpdater::Configuration AppUpdater::Configuration::fromSettings() {
    Configuration configuration;
    configuration.feedURL = QUrl(UserSettingsManager::shared().appUpdateFeedURL());
    configuration.publicKey = trustedPublicKey();
    configuration.currentVersion = QCoreApplication::applicationVersion();
    configuration.downloadFolder =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/updates");
    return configuration;
}

AppUpdater::AppUpdater(Configuration configuration, std::shared_ptr<IPackageInstaller> installer,
                       QObject* parent)
    : QObject(parent)
    , configuration_(std::move(configuration))
    , installer_(std::move(installer)) {
    // Set on the shared manager, so it holds for feed, signature and package alike: an HTTPS
    // address may redirect to another HTTPS address but not down to HTTP.
    network_.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

AppUpdater::~AppUpdater() = default;

// Both fields are set before the signal, so a slot reads a matching state and message. Leaving out
// the error clears the message of an earlier failure.
void AppUpdater::setState(State state, const QString& error) {
    state_ = state;
    errorMessage_ = error;
    if (state == failed) {
        Log::warning(QStringLiteral("App update: %1").arg(error));
    }
    emit stateChanged();
}

QCoro::Task<QByteArray> AppUpdater::fetch(QUrl url, qint64 limit) {
    if (!url.isValid() || url.scheme() != QStringLiteral("https") || url.host().isEmpty()) {
        throw SystemTaskError(QStringLiteral("The update address is not an HTTPS address."));
    }
    QNetworkRequest request(url);
    if (!configuration_.extraAuthorities.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(configuration_.extraAuthorities);
        request.setSslConfiguration(tls);
    }
    // This limits silence, not the whole transfer: the request is aborted after 30 seconds in
    // which no bytes arrive.
    request.setTransferTimeout(30000);
    QNetworkReply* reply = network_.get(request);
    QByteArray body;
    bool tooLarge = false;
    // Counts the body as it arrives, so an endless answer is cut off early and not first held in
    // memory. With a limit of 1024, a body of 1024 bytes passes and one of 1025 aborts the reply.
    // body and tooLarge live in the coroutine's frame, which stays in place while it is suspended
    // below.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, &body, &tooLarge, limit] {
        body += reply->readAll();
        if (body.size() > limit) {
            tooLarge = true;
            reply->abort();
        }
    });
    co_await reply;
    body += reply->readAll();
    const auto error = reply->error();
    const QString errorText = reply->errorString();
    reply->deleteLater();
    // Tested before the network error, because abort() itself leaves the reply with a cancellation
    // error that would otherwise be reported as an unreachable server.
    if (tooLarge) {
        throw SystemTaskError(QStringLiteral("The update server sent more data than expected."));
    }
    if (error != QNetworkReply::NoError) {
        throw SystemTaskError(QStringLiteral("The update server could not be reached: %1").arg(errorText));
    }
    co_return body;
}

QCoro::Task<> AppUpdater::checkForUpdates() {
    if (isBusy()) {
        co_return;
    }
    QPointer<AppUpdater> self(this);
    setState(checking);
    // Forgets the earlier result, so a check that fails or finds nothing newer leaves no release
    // for installUpdate() to use.
    available_.reset();
    std::optional<UpdateFeed> feed;
    QString failure;
    try {
        if (configuration_.feedURL.isEmpty()) {
            throw SystemTaskError(QStringLiteral("No update feed is configured."));
        }
        const QByteArray feedBytes = co_await fetch(configuration_.feedURL, feedLimit);
        // Only the path gets the suffix, so a query stays behind it: /feed.json?c=1 becomes
        // /feed.json.sig?c=1.
        QUrl signatureURL = configuration_.feedURL;
        signatureURL.setPath(signatureURL.path() + QStringLiteral(".sig"));
        const QByteArray signatureText = co_await fetch(signatureURL, signatureLimit);
        // The strict decoder rejects whitespace, so the newline that usually ends a text file has
        // to be trimmed first.
        const QByteArray signature =
            QByteArray::fromBase64(signatureText.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
        // The signature covers the raw bytes, so it is checked before the parser sees any of them.
        if (!Ed25519Signature::verify(configuration_.publicKey, feedBytes, signature)) {
            throw SystemTaskError(QStringLiteral("The update feed's signature is not valid."));
        }
        feed = UpdateFeed::parse(feedBytes);
    } catch (const SystemTaskError& error) {
        failure = error.message();
    }
    // The QPointer turns null if the updater was deleted while the coroutine was suspended; the
    // members below may be used only when it is still set.
    if (!self) {
        co_return;
    }
    if (!feed) {
        setState(failed, failure);
    } else if (isNewerVersion(feed->version, configuration_.currentVersion)) {
        // Stored before the state changes, so a slot on stateChanged() can already read
        // availableUpdate().
        available_ = feed;
        Log::info(QStringLiteral("App update: version %1 is available").arg(feed->version));
        setState(updateAvailable);
    } else {
        setState(upToDate);
    }
}

// Streams the package to disk while hashing it, then checks size, checksum and signature in turn.
// It returns the path only when all hold; a failed check deletes the file and throws.
QCoro::Task<QString> AppUpdater::download(UpdateFeed feed) {
    const QString folder = configuration_.downloadFolder;
    if (!QDir().mkpath(folder) ||
        !QFile::setPermissions(folder,
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        throw SystemTaskError(QStringLiteral("The update cannot be stored in %1.").arg(folder));
    }
    const QString path = folder + QStringLiteral("/orbel-update-") + feed.version + QStringLiteral(".deb");
    // NewOnly refuses an existing file, so a leftover of an earlier attempt at the same version
    // must go first. The file written is thus one created here, readable and writable by its owner
    // alone.
    QFile::remove(path);
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::NewOnly,
                    QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        throw SystemTaskError(QStringLiteral("The update cannot be stored in %1.").arg(folder));
    }

    QNetworkRequest request(feed.packageURL);
    if (!configuration_.extraAuthorities.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(configuration_.extraAuthorities);
        request.setSslConfiguration(tls);
    }
    request.setTransferTimeout(60000);
    QNetworkReply* reply = network_.get(request);
    auto hash = std::make_shared<QCryptographicHash>(QCryptographicHash::Sha256);
    auto written = std::make_shared<qint64>(0);
    auto writeFailed = std::make_shared<bool>(false);
    const qint64 expected = feed.size;
    QObject::connect(reply, &QNetworkReply::readyRead, reply,
                     [reply, file, hash, written, writeFailed, expected] {
                         const QByteArray chunk = reply->readAll();
                         *written += chunk.size();
                         // The count is raised before the test and the excess chunk is not
                         // written. If 1000 bytes are announced and a chunk brings the count to
                         // 1200, the transfer stops there, and the count still shows why.
                         if (*written > expected || file->write(chunk) != chunk.size()) {
                             *writeFailed = true;
                             reply->abort();
                             return;
                         }
                         hash->addData(chunk);
                     });
    co_await reply;
    const auto error = reply->error();
    const QString errorText = reply->errorString();
    reply->deleteLater();
    // Flushes buffered data, so that the signature check below, which opens the file again by its
    // path, sees the whole package.
    file->close();

    const auto refuse = [&path](const QString& why) {
        QFile::remove(path);
        return SystemTaskError(why);
    };
    // The order picks the right message: an oversized download also sets writeFailed, and both
    // cases abort the reply and so leave a network error. The most specific cause is therefore
    // tested first.
    if (*written > expected) {
        throw refuse(QStringLiteral("The downloaded update is larger than announced; it was deleted."));
    }
    if (*writeFailed) {
        throw refuse(QStringLiteral("The update could not be stored."));
    }
    if (error != QNetworkReply::NoError) {
        throw refuse(QStringLiteral("The update could not be downloaded: %1").arg(errorText));
    }
    if (*written != expected) {
        throw refuse(
            QStringLiteral("The downloaded update does not have the announced size; it was deleted."));
    }
    if (hash->result() != feed.sha256) {
        throw refuse(QStringLiteral("The downloaded update does not match its checksum; it was deleted."));
    }
    // The checksum covered the bytes as received; the signature is checked over the file as read
    // back from disk. A file that cannot be opened or mapped counts as unsigned.
    QFile check(path);
    const uchar* mapped = nullptr;
    if (check.open(QIODevice::ReadOnly)) {
        mapped = check.map(0, check.size());
    }
    const bool signed_ = mapped && Ed25519Signature::verify(configuration_.publicKey, mapped, check.size(),
                                                            feed.packageSignature);
    check.close();
    if (!signed_) {
        throw refuse(QStringLiteral("The downloaded update's signature is not valid; it was deleted."));
    }
    co_return path;
}

QCoro::Task<> AppUpdater::installUpdate() {
    if (isBusy() || !available_) {
        co_return;
    }
    QPointer<AppUpdater> self(this);
    // A copy, so the release being installed does not depend on available_ while the coroutine is
    // suspended.
    const UpdateFeed feed = *available_;
    setState(downloading);
    QString failure;
    try {
        const QString path = co_await download(feed);
        if (!self) {
            co_return;
        }
        setState(installing);
        co_await installer_->installFile(path);
    } catch (const SystemTaskError& error) {
        failure = error.message();
    }
    if (!self) {
        co_return;
    }
    if (failure.isEmpty()) {
        setState(installed);
    } else {
        // available_ is kept after a failure, so installUpdate() can be called again without a new
        // check.
        setState(failed, failure);
    }
}
