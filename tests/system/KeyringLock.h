/*
 * The helpers send blocking method calls over the session bus and judge the outcome from the
 * replies. Both lock() and unlock() ask for the path behind the "default" alias afresh, so they
 * follow the alias if it moves. unlock() also opens a session of its own and wraps the password in
 * a Secret, which the stream operators turn into a D-Bus structure.
 */
#pragma once

// Locks and unlocks the default collection of the tests' gnome-keyring (with-keyring.sh) through
// the Secret Service's own calls: Lock, and gnome-keyring's unlock with the keyring's password
// (an unlock through the standard interface would need a prompt).
#include <QByteArray>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QList>
#include <QString>

namespace KeyringLock {

// The Secret Service's secret: (session, parameters, value, content type).
struct Secret {
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};

// The order written here makes the D-Bus signature (oayays), so the reader below has to take the
// fields in the same order.
inline QDBusArgument& operator<<(QDBusArgument& argument, const Secret& secret) {
    argument.beginStructure();
    argument << secret.session << secret.parameters << secret.value << secret.contentType;
    argument.endStructure();
    return argument;
}
inline const QDBusArgument& operator>>(const QDBusArgument& argument, Secret& secret) {
    argument.beginStructure();
    argument >> secret.session >> secret.parameters >> secret.value >> secret.contentType;
    argument.endStructure();
    return argument;
}

inline QDBusMessage call(const QString& path, const QString& interface, const QString& method,
                         const QList<QVariant>& arguments) {
    QDBusMessage message =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.secrets"), path, interface, method);
    message.setArguments(arguments);
    // Waits up to 10 seconds. A timeout or a refusal comes back as an error message and not as an
    // exception, so callers look at the reply's type or contents.
    return QDBusConnection::sessionBus().call(message, QDBus::Block, 10000);
}

inline QDBusObjectPath defaultCollection() {
    const QDBusMessage reply =
        call(QStringLiteral("/org/freedesktop/secrets"), QStringLiteral("org.freedesktop.Secret.Service"),
             QStringLiteral("ReadAlias"), {QStringLiteral("default")});
    // A reply that holds no object path gives an empty path here.
    return reply.arguments().value(0).value<QDBusObjectPath>();
}

// True when the default collection is locked afterwards.
inline bool lock() {
    const QDBusObjectPath collection = defaultCollection();
    const QDBusMessage reply =
        call(QStringLiteral("/org/freedesktop/secrets"), QStringLiteral("org.freedesktop.Secret.Service"),
             QStringLiteral("Lock"), {QVariant::fromValue(QList<QDBusObjectPath>{collection})});
    // Lock answers with the objects it locked at once, then a prompt path. A collection that would
    // need the prompt is missing from the list, and lock() then returns false.
    const QList<QDBusObjectPath> locked = qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().value(0));
    return reply.type() == QDBusMessage::ReplyMessage && locked.contains(collection);
}

// True when the default collection took the password.
inline bool unlock(const QByteArray& password) {
    // Qt can marshal a Secret inside a QVariant only after this registration. Repeating it on
    // later calls does no harm.
    qDBusRegisterMetaType<Secret>();
    const QDBusMessage opened =
        call(QStringLiteral("/org/freedesktop/secrets"), QStringLiteral("org.freedesktop.Secret.Service"),
             QStringLiteral("OpenSession"),
             {QStringLiteral("plain"), QVariant::fromValue(QDBusVariant(QString()))});
    // OpenSession answers with the algorithm's output first and the session's path second, hence
    // index 1.
    const QDBusObjectPath session = opened.arguments().value(1).value<QDBusObjectPath>();
    // A "plain" session does not encrypt, so the parameters stay empty and the value is the
    // password's own bytes.
    const Secret master{session, {}, password, QStringLiteral("text/plain")};
    const QDBusMessage reply =
        call(QStringLiteral("/org/freedesktop/secrets"),
             QStringLiteral("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface"),
             QStringLiteral("UnlockWithMasterPassword"),
             {QVariant::fromValue(defaultCollection()), QVariant::fromValue(master)});
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace KeyringLock

Q_DECLARE_METATYPE(KeyringLock::Secret)
