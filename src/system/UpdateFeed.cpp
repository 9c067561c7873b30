/*
 * Checks an update announcement field by field and decides whether one version outranks another.
 * The first field that fails ends parse with a SystemTaskError, so a caller gets a complete feed
 * or none. parse and isNewerVersion share strictVersion and so agree on what a version is. Only
 * the form of the digest and signature is checked here; neither is compared with a package or a
 * key.
 */
#include "UpdateFeed.h"

#include "SystemTaskError.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QVersionNumber>

namespace {

[[noreturn]] void refuse(const QString& why) {
    throw SystemTaskError(QStringLiteral("The update feed is not valid: %1").arg(why));
}

QString requiredText(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    if (!value.isString() || value.toString().isEmpty()) {
        refuse(QStringLiteral("%1 is missing").arg(key));
    }
    return value.toString();
}

// suffix is where parsing stopped, so leftover text is refused: "1.2.0-beta" stops at 5 of 10
// characters. Normalizing drops trailing zeros, which makes 1.2.0 equal to 1.2.
std::optional<QVersionNumber> strictVersion(const QString& text) {
    qsizetype suffix = 0;
    const QVersionNumber version = QVersionNumber::fromString(text, &suffix);
    if (version.isNull() || suffix != text.size()) {
        return std::nullopt;
    }
    return version.normalized();
}

} // namespace

UpdateFeed UpdateFeed::parse(const QByteArray& json) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        refuse(QStringLiteral("not a JSON object"));
    }
    const QJsonObject object = document.object();
    UpdateFeed feed;
    feed.version = requiredText(object, QStringLiteral("version"));
    if (!strictVersion(feed.version)) {
        refuse(QStringLiteral("version is not a version number"));
    }
    const QJsonValue notes = object.value(QStringLiteral("notes"));
    if (!notes.isUndefined() && !notes.isNull() && !notes.isString()) {
        refuse(QStringLiteral("notes are not text"));
    }
    // Absent or null notes become an empty text.
    feed.notes = notes.toString();
    feed.packageURL = QUrl(requiredText(object, QStringLiteral("packageURL")), QUrl::StrictMode);
    if (!feed.packageURL.isValid() || feed.packageURL.scheme() != QStringLiteral("https") ||
        feed.packageURL.host().isEmpty()) {
        refuse(QStringLiteral("packageURL is not an HTTPS address"));
    }
    const QJsonValue size = object.value(QStringLiteral("size"));
    const double sizeValue = size.toDouble(-1);
    // A value that is not a number reads as -1. The upper bound is 2^53 - 1, up to which a double
    // holds whole numbers exactly, and it is tested before the cast so that the cast cannot
    // overflow. 1234.5 casts to 1234, differs and is refused.
    if (!size.isDouble() || sizeValue < 1 || sizeValue > 9007199254740991.0 ||
        sizeValue != qint64(sizeValue)) {
        refuse(QStringLiteral("size is not a positive whole number"));
    }
    feed.size = qint64(sizeValue);
    const QString digest = requiredText(object, QStringLiteral("sha256"));
    static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]{64}$"));
    feed.sha256 = QByteArray::fromHex(digest.toLatin1());
    // fromHex skips characters that are not hex digits, so the text itself is tested, not the
    // decoded bytes.
    if (!hex.match(digest).hasMatch()) {
        refuse(QStringLiteral("sha256 is not a SHA-256 digest"));
    }
    feed.packageSignature =
        QByteArray::fromBase64(requiredText(object, QStringLiteral("packageSignature")).toLatin1(),
                               QByteArray::AbortOnBase64DecodingErrors);
    // Decoding gives an empty array on malformed base64, so this one test catches that as well as
    // a wrong length.
    if (feed.packageSignature.size() != 64) {
        refuse(QStringLiteral("packageSignature is not an Ed25519 signature"));
    }
    return feed;
}

bool isNewerVersion(const QString& candidate, const QString& current) {
    const auto newer = strictVersion(candidate);
    const auto now = strictVersion(current);
    if (!newer) {
        return false;
    }
    // A current version that cannot be read gives way to a readable candidate. Parts compare as
    // numbers, so 1.10 is higher than 1.9.
    return !now || QVersionNumber::compare(*newer, *now) > 0;
}
