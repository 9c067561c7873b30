#pragma once

#include "NetworkManagerMock.h"
#include "SimulatedOrbel.h"

#include <QString>

class DeviceManager;

// The simulated Orbel as this computer sees it, for end-to-end tests: the peer on loopback, a
// NetworkManager mock on the private system bus whose one active connection, "Yorv Tarnic Orbel",
// leads to it, and the settings pointed at it (address, certificate pin, geolocation service).
// Register the test with orbel_add_peer_test (tests/CMakeLists.txt): it runs inside a private
// system bus and a private Secret Service.
//
//   OrbelPeer peer_;                                   // a member of the test class
//   void initTestCase() { ORBEL_START_PEER(peer_); }   // skips the test when node is missing
//   WiredServices services;                            // the services as the app wires them
//   QVERIFY(peer_.signUp(*services.deviceManager));    // a new account: connectedAuthenticated
//   peer_.orbel.control("POST", "/control/socket/emit", ...);
class OrbelPeer {
public:
    SimulatedOrbel orbel;
    NetworkManagerMock networkManager;

    // The name and address of the connection that leads to the Orbel.
    static inline const QString serviceName = QStringLiteral("Yorv Tarnic Orbel");
    static inline const QString computerAddress = QStringLiteral("127.0.0.3");
    // The account signUp() creates.
    static inline const QString email = QStringLiteral("ada@example.org");
    static inline const QString nickname = QStringLiteral("Ada's laptop");
    static inline const QString computerName = QStringLiteral("ada-x1");

    // Starts both and points the settings at the Orbel; false with errorString() when one fails.
    bool start();
    QString errorString() const { return error_; }

    // Waits until the device manager has found and initialised the Orbel, then creates an account
    // through the e-mailed code; true when it ends connectedAuthenticated (else a warning says why).
    bool signUp(DeviceManager& manager);

private:
    QString error_;
};

#define ORBEL_START_PEER(peer)                                                                               \
    do {                                                                                                     \
        if (!SimulatedOrbel::nodeAvailable()) {                                                              \
            QSKIP("node is not installed");                                                                  \
        }                                                                                                    \
        QVERIFY2(qEnvironmentVariable("ORBEL_TEST_SECRET_SERVICE") == "keyring",                             \
                 "runs inside with-keyring.sh, which provides the Secret Service");                          \
        QVERIFY2((peer).start(), qPrintable((peer).errorString()));                                          \
    } while (false)
