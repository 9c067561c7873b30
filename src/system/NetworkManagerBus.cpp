/*
 * Sends D-Bus calls to NetworkManager and unpacks what comes back. start builds and sends each
 * request, and reply awaits it and turns anything but a normal reply into an exception; call,
 * property and setProperty join the two for callers that need one answer at a time. The static
 * decoders then turn the untyped reply values into paths and maps.
 */
#include "NetworkManagerBus.h"

#include "NetworkManagerBusError.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>

#include <qcoro/qcorodbuspendingcall.h>

namespace {
// A QVariant's value, or the value that QtDBus left marshalled in a QDBusArgument.
template <typename T> T demarshalled(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<QDBusArgument>()) {
        const QDBusArgument argument = value.value<QDBusArgument>();
        T result;
        argument >> result;
        return result;
    }
    return value.value<T>();
}

// Lets the decoders test the marshalled type before extracting. A value already decoded to a C++
// type fails this test.
bool hasSignature(const QVariant& value, const char* signature) {
    return value.metaType() == QMetaType::fromType<QDBusArgument>() &&
           value.value<QDBusArgument>().currentSignature() == QLatin1String(signature);
}
} // namespace

QDBusConnection NetworkManagerBus::connection() const {
    if (!bus_) {
        // Kept for later calls, which is why bus_ is mutable. Copies made before this point fetch
        // the same shared system bus connection.
        bus_ = QDBusConnection::systemBus();
    }
    return *bus_;
}

QDBusPendingCall NetworkManagerBus::start(const QString& path, const QString& interface,
                                          const QString& method, const QVariantList& arguments,
                                          int timeout) const {
    const QDBusConnection bus = connection();
    // The Disconnected error is one that NetworkManagerBusError::isServiceMissing recognises, so
    // having no bus is treated like having no NetworkManager.
    if (!bus.isConnected()) {
        // Without a bus a call would never finish.
        return QDBusPendingCall::fromError(QDBusError(QDBusError::Disconnected, bus.lastError().message()));
    }
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    message.setAutoStartService(false);
    return bus.asyncCall(message, timeout);
}

QDBusPendingCall NetworkManagerBus::startGetAll(const QString& path, const QString& interface) const {
    return start(path, propertiesInterface, QStringLiteral("GetAll"), {interface});
}

QCoro::Task<QVariantList> NetworkManagerBus::reply(QDBusPendingCall call) {
    const QDBusMessage message = co_await call;
    // A time-out arrives as an error message too, so it takes the same path as a refusal by
    // NetworkManager.
    if (message.type() != QDBusMessage::ReplyMessage) {
        throw NetworkManagerBusError(message.errorName(), message.errorMessage());
    }
    co_return message.arguments();
}

QCoro::Task<QVariantList> NetworkManagerBus::call(QString path, QString interface, QString method,
                                                  QVariantList arguments, int timeout) const {
    const QDBusPendingCall pending = start(path, interface, method, arguments, timeout);
    co_return co_await reply(pending);
}

QCoro::Task<QVariant> NetworkManagerBus::property(QString path, QString interface, QString name) const {
    const QDBusPendingCall pending =
        start(path, propertiesInterface, QStringLiteral("Get"), {interface, name});
    const QVariantList arguments = co_await reply(pending);
    // Get wraps its result in a variant, unwrapped here. An empty reply gives an invalid QVariant
    // rather than an out-of-range access.
    co_return arguments.value(0).value<QDBusVariant>().variant();
}

QCoro::Task<void> NetworkManagerBus::setProperty(QString path, QString interface, QString name,
                                                 QVariant value) const {
    // Set expects a variant as its third argument; a bare bool would go out as "ssb" instead of
    // "ssv".
    const QVariantList arguments{interface, name, QVariant::fromValue(QDBusVariant(value))};
    const QDBusPendingCall pending =
        start(path, propertiesInterface, QStringLiteral("Set"), arguments, changeTimeout);
    co_await reply(pending);
}

QString NetworkManagerBus::objectPath(const QVariant& value) {
    return value.value<QDBusObjectPath>().path();
}

QStringList NetworkManagerBus::objectPaths(const QVariant& value) {
    // QtDBus can deliver this list already decoded or still marshalled, so both forms are accepted
    // before demarshalled picks the way to read it.
    const bool decoded = value.metaType() == QMetaType::fromType<QList<QDBusObjectPath>>();
    if (!decoded && !hasSignature(value, "ao")) {
        return {};
    }
    QStringList paths;
    for (const QDBusObjectPath& path : demarshalled<QList<QDBusObjectPath>>(value)) {
        paths.append(path.path());
    }
    return paths;
}

QList<QVariantMap> NetworkManagerBus::dictionaries(const QVariant& value) {
    return hasSignature(value, "aa{sv}") ? demarshalled<QList<QVariantMap>>(value) : QList<QVariantMap>{};
}

QVariantMap NetworkManagerBus::dictionary(const QVariant& value) {
    return hasSignature(value, "a{sv}") ? demarshalled<QVariantMap>(value) : QVariantMap{};
}

NetworkManagerSettings NetworkManagerBus::settings(const QVariant& value) {
    // The outer key picks a setting and the inner one a value in it, as in "connection", then
    // "id".
    return hasSignature(value, "a{sa{sv}}") ? demarshalled<NetworkManagerSettings>(value)
                                            : NetworkManagerSettings{};
}
