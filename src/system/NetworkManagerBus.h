#pragma once

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <optional>

#include <qcoro/qcorotask.h>

// A connection profile's settings as NetworkManager hands them over: setting name, then key.
using NetworkManagerSettings = QMap<QString, QVariantMap>;

// NetworkManager's D-Bus API: its names, and asynchronous calls whose error replies become
// NetworkManagerBusError. A call never starts NetworkManager (no bus activation), so when it is
// not running the call fails at once; with no bus at all it fails at once too. Every call has a
// time-out, so none waits for ever.
class NetworkManagerBus {
public:
    static inline const QString service = QStringLiteral("org.freedesktop.NetworkManager");
    static inline const QString managerPath = QStringLiteral("/org/freedesktop/NetworkManager");
    static inline const QString managerInterface = QStringLiteral("org.freedesktop.NetworkManager");
    static inline const QString settingsPath = QStringLiteral("/org/freedesktop/NetworkManager/Settings");
    static inline const QString settingsInterface = QStringLiteral("org.freedesktop.NetworkManager.Settings");
    static inline const QString connectionInterface =
        QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection");
    static inline const QString activeInterface =
        QStringLiteral("org.freedesktop.NetworkManager.Connection.Active");
    static inline const QString deviceInterface = QStringLiteral("org.freedesktop.NetworkManager.Device");
    static inline const QString ip4ConfigInterface =
        QStringLiteral("org.freedesktop.NetworkManager.IP4Config");
    static inline const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
    static inline const QString noObject = QStringLiteral("/");
    // A connection profile's type for Wi-Fi, and the name of its Wi-Fi settings.
    static inline const QString wifiType = QStringLiteral("802-11-wireless");

    // Time-outs in milliseconds: reading; changing (activation may take a while to be accepted);
    // reading a secret (NetworkManager may ask the user's secret agent, which may ask the user).
    static constexpr int readTimeout = 10'000;
    static constexpr int changeTimeout = 30'000;
    static constexpr int secretsTimeout = 120'000;

    // The system bus, connected on first use.
    NetworkManagerBus() = default;
    explicit NetworkManagerBus(QDBusConnection bus)
        : bus_(std::move(bus)) {}

    QDBusConnection connection() const;

    // Sends a method call to NetworkManager now; its reply is awaited with reply(), so several
    // calls can be under way at once.
    QDBusPendingCall start(const QString& path, const QString& interface, const QString& method,
                           const QVariantList& arguments = {}, int timeout = readTimeout) const;
    QDBusPendingCall startGetAll(const QString& path, const QString& interface) const;
    // The reply's arguments; throws NetworkManagerBusError when the call failed.
    static QCoro::Task<QVariantList> reply(QDBusPendingCall call);

    QCoro::Task<QVariantList> call(QString path, QString interface, QString method,
                                   QVariantList arguments = {}, int timeout = readTimeout) const;
    QCoro::Task<QVariant> property(QString path, QString interface, QString name) const;
    QCoro::Task<void> setProperty(QString path, QString interface, QString name, QVariant value) const;

    // Values as QtDBus delivers them: an object path ("o"), a list of them ("ao"), a dictionary
    // list ("aa{sv}"), a property dictionary ("a{sv}"), settings ("a{sa{sv}}"). A value of another
    // type gives an empty result.
    static QString objectPath(const QVariant& value);
    static QStringList objectPaths(const QVariant& value);
    static QList<QVariantMap> dictionaries(const QVariant& value);
    static QVariantMap dictionary(const QVariant& value);
    static NetworkManagerSettings settings(const QVariant& value);

private:
    mutable std::optional<QDBusConnection> bus_;
};
