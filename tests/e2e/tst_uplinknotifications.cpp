// "Connection Lost" says that the Orbel lost its uplink, and nothing else: with the services wired as
// the app wires them against the simulated Orbel and a real Secret Service, signed in with the Orbel
// connected, the notification follows the Orbel reporting the uplink gone, and neither a sign-out,
// a read of the connection that failed, nor the services' end (the app's quit) posts it while the
// Orbel stays connected.
#include "AwaitTask.h"
#include "OrbelPeer.h"
#include "TestEnvironment.h"
#include "WiredServices.h"

#include "INotificationPoster.h"
#include "KeychainManager.h"
#include "NetworkManager.h"
#include "NotificationManager.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

class RecordingPoster : public INotificationPoster {
public:
    QStringList titles;
    void post(const QString&, const QString& title, const QString&) override { titles << title; }
};

constexpr int waitMs = 60000;

} // namespace

class TestUplinkNotifications : public QObject {
    Q_OBJECT

    OrbelPeer peer_;

private slots:
    void initTestCase() { ORBEL_START_PEER(peer_); }

    void connectionLostOnlyWhenTheOrbelLosesIt_data() {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("the Orbel loses its uplink")
            << "loss" << QStringList{QStringLiteral("Connection Lost")};
        QTest::newRow("sign-out") << "sign-out" << QStringList{};
        QTest::newRow("a failed read of the connection") << "failed read" << QStringList{};
        QTest::newRow("the services end, as at quit") << "end" << QStringList{};
    }
    void connectionLostOnlyWhenTheOrbelLosesIt() {
        QFETCH(QString, event);
        QFETCH(QStringList, titles);
        QVERIFY(peer_.orbel.restart());
        KeychainManager keychain;
        awaitTask(keychain.deleteCredential(QStringLiteral("ORB-0001")));
        // The notifications outlive the services, as in the app.
        RecordingPoster poster;
        NotificationManager notifications(poster);
        WiredServices services;
        auto network =
            std::make_unique<NetworkManager>(services.apiClient, services.socketManager,
                                             NetworkManagerTimings{}, services.deviceManager.get());
        notifications.registerListeners(*network, *services.deviceManager, *services.socketManager);
        QVERIFY(peer_.signUp(*services.deviceManager));
        QTRY_VERIFY_WITH_TIMEOUT(services.socketManager->socketConnected(), waitMs);
        awaitTask(network->fetchConnection());
        QCOMPARE(network->networkState().kind(), NetworkState::Kind::connected);
        poster.titles.clear();

        if (event == u"loss") {
            QJsonObject connection = peer_.orbel.state()["connection"].toObject();
            connection["connected"] = false;
            connection["bss"] = QJsonValue::Null;
            connection["network"] = QJsonValue::Null;
            peer_.orbel.control(
                "POST", QStringLiteral("/control/socket/emit"),
                QJsonObject{{"event", "current_connection"}, {"items", QJsonArray{connection}}});
            QTRY_COMPARE_WITH_TIMEOUT(network->networkState().kind(), NetworkState::Kind::disconnected,
                                      waitMs);
        } else if (event == u"sign-out") {
            awaitTask(services.deviceManager->signOut());
            QTRY_COMPARE_WITH_TIMEOUT(services.deviceManager->deviceState(),
                                      DeviceState(DeviceState::connectedNotAuthenticated), waitMs);
        } else if (event == u"failed read") {
            peer_.orbel.control("POST", QStringLiteral("/control/next"), QJsonObject{{"status", 500}});
            awaitTask(network->fetchConnection());
            // Shown as no connection, as before; and the uplink read again is no news.
            QCOMPARE(network->networkState().kind(), NetworkState::Kind::disconnected);
            awaitTask(network->fetchConnection());
            QCOMPARE(network->networkState().kind(), NetworkState::Kind::connected);
        } else {
            network.reset();
        }
        QCOMPARE(poster.titles, titles);
    }
};

ORBEL_TEST_MAIN(TestUplinkNotifications)
#include "tst_uplinknotifications.moc"
