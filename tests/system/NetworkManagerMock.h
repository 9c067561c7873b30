#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QVariant>

#include <memory>

// A NetworkManager of the test's own: python-dbusmock's NetworkManager template with the
// connection profiles of networkmanager_template.py, on the process's system bus. Run the test
// inside with-system-bus.sh, so that the system bus is a private one.
//
//   NetworkManagerMock networkManager;
//   QVERIFY(networkManager.start());
//   const QString cafe = networkManager.addProfile({{"id", "Cafe"}, {"type", "802-11-wireless"}});
//
// Calls wait (blocking) for the mock's answer; a failed one fails the test with a warning.
class NetworkManagerMock {
public:
    NetworkManagerMock() = default;
    ~NetworkManagerMock();
    NetworkManagerMock(const NetworkManagerMock&) = delete;
    NetworkManagerMock& operator=(const NetworkManagerMock&) = delete;

    static inline const QString managerPath = QStringLiteral("/org/freedesktop/NetworkManager");
    static inline const QString managerInterface = QStringLiteral("org.freedesktop.NetworkManager");
    static inline const QString deviceInterface = QStringLiteral("org.freedesktop.NetworkManager.Device");

    // Starts the mock with these profiles and waits until it owns NetworkManager's name.
    bool start(const QJsonArray& profiles = {});
    // Ends the mock: NetworkManager is gone from the bus.
    void stop();
    // Back to the template's start, without profiles, and forgets the calls made.
    void reset();

    // Adds a profile (see networkmanager_template.py); its object path.
    QString addProfile(const QJsonObject& profile);
    // Adds a Wi-Fi device in that NetworkManager device state; its object path.
    QString addWifiDevice(const QString& name, uint state);

    QVariant property(const QString& path, const QString& interface, const QString& name) const;
    // Sets a property, as NetworkManager does: with a PropertiesChanged signal.
    void setProperty(const QString& path, const QString& interface, const QString& name,
                     const QVariant& value);
    // The arguments of each call of a method of the object at that path, in order.
    QList<QVariantList> calls(const QString& path, const QString& method) const;
    // The object paths of NetworkManager's active connections' profiles.
    QStringList activeProfiles() const;

private:
    std::unique_ptr<QProcess> process_;
};
