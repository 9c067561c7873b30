// The dashboard's view model and details on the wired network manager against the simulated
// Orbel, with a second simulated peer on loopback as the geolocation service: the Orbel's blocked
// addresses fill the table and the hourly buckets, an alert on its event channel adds a row at the
// top, and the details show the looked-up record, or none when the lookup fails.
#include "SimulatedOrbel.h"
#include "TestEnvironment.h"

#include "APIClient.h"
#include "BlockedIPDetails.h"
#include "BlockedIPTableModel.h"
#include "GenericRequests.h"
#include "NetworkManager.h"
#include "ProtectViewModel.h"
#include "SocketIoClient.h"
#include "SocketManager.h"
#include "UserSettingsManager.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSslConfiguration>
#include <QtTest>

using namespace std::chrono_literals;

namespace {
constexpr int waitMs = 60000;

QString orbelTimestamp(const QDateTime& date) {
    return date.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz000Z"));
}

QJsonObject blockedAlert(const QString& ip, const QString& country, const QDateTime& date) {
    return {{"code", 17},
            {"message", "Blocked"},
            {"timestamp", orbelTimestamp(date)},
            {"data", QJsonObject{{"ip_address", ip}, {"country_code", country}}}};
}
} // namespace

class TestProtectPeer : public QObject {
    Q_OBJECT

    SimulatedOrbel orbel_;
    SimulatedOrbel geolocation_;
    std::shared_ptr<SocketManager> socket_;
    std::unique_ptr<NetworkManager> manager_;
    std::unique_ptr<ProtectViewModel> viewModel_;
    std::unique_ptr<BlockedIPDetails> details_;
    QDateTime now_;

    void openAndSettle(int row) {
        details_->open(row);
        QVERIFY(details_->isLoading());
        QTRY_VERIFY_WITH_TIMEOUT(!details_->isLoading(), waitMs);
    }

private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ORBEL_START_SIMULATED_ORBEL(orbel_);
        ORBEL_START_SIMULATED_ORBEL(geolocation_);
        orbel_.storeAsAttachedOrbel();
        auto& settings = UserSettingsManager::shared();
        settings.setGeolocationServiceURL(geolocation_.origin() + u'/');
        settings.setGeocodeBlockedIPAddresses(true);
        // The geolocation service is checked against the certificate authorities: trust the peer's.
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.addCaCertificate(geolocation_.certificate());
        QSslConfiguration::setDefaultConfiguration(configuration);
        sharedNetworkAccessManager().clearConnectionCache();

        // Two blocks of this session (it began three hours ago) and one from before it.
        now_ = QDateTime::currentDateTimeUtc();
        orbel_.setState({{"authRequired", false},
                         {"alerts", QJsonArray{blockedAlert("198.51.100.7", "NL", now_.addSecs(-10 * 60)),
                                               blockedAlert("203.0.113.5", "US", now_.addSecs(-2 * 3600)),
                                               blockedAlert("192.0.2.1", "FR", now_.addSecs(-5 * 3600))}}});

        socket_ = std::make_shared<SocketManager>(
            SocketManager::Environment{{},
                                       {},
                                       [](SocketIoOptions& options) { options.reconnectionDelay = 10ms; },
                                       [](const QString&) {}});
        NetworkManagerTimings timings;
        const QDateTime sessionStart = now_.addSecs(-3 * 3600);
        timings.now = [sessionStart] { return sessionStart; };
        manager_ = std::make_unique<NetworkManager>(std::make_shared<APIClient>(), socket_, timings);
        socket_->connect();
        QTRY_VERIFY_WITH_TIMEOUT(socket_->socketConnected(), waitMs);

        viewModel_ = std::make_unique<ProtectViewModel>(*manager_);
        details_ = std::make_unique<BlockedIPDetails>();
        details_->setViewModel(viewModel_.get());
    }

    void cleanupTestCase() {
        details_.reset();
        viewModel_.reset(); // stops listening before the manager goes
        manager_.reset();
    }

    void theOrbelsBlocksFillTheTableAndBuckets() {
        QTRY_VERIFY_WITH_TIMEOUT(!viewModel_->isFirstLoad(), waitMs);
        // The lists follow the first load on a later turn (the view model's update is posted).
        QTRY_COMPARE_WITH_TIMEOUT(viewModel_->tableModel()->rowCount(), 2, waitMs);
        const QList<BlockedIP> rows = viewModel_->tableModel()->blockedIPs();
        QCOMPARE(rows.size(), 2); // the block from before the session is not shown
        QCOMPARE(rows[0].ipAddress, QStringLiteral("198.51.100.7"));
        QCOMPARE(rows[1].ipAddress, QStringLiteral("203.0.113.5"));
        QCOMPARE(viewModel_->hourTotal(), 2);
        QCOMPARE(viewModel_->blockedCount(), 2);
    }

    void anAlertOnTheEventChannelAddsARowAtTheTop() {
        QSignalSpy inserted(viewModel_->tableModel(), &QAbstractItemModel::rowsInserted);
        orbel_.control("POST", QStringLiteral("/control/socket/emit"),
                       QJsonObject{{"event", "alert"},
                                   {"items", QJsonArray{blockedAlert("198.51.100.99", "DE",
                                                                     QDateTime::currentDateTimeUtc())}}});
        QTRY_COMPARE_WITH_TIMEOUT(viewModel_->tableModel()->rowCount(), 3, waitMs);
        QCOMPARE(inserted.size(), 1); // inserted at the top, not a reset
        QCOMPARE(inserted.first().at(1).toInt(), 0);
        QCOMPARE(viewModel_->tableModel()->blockedIPs().first().ipAddress, QStringLiteral("198.51.100.99"));
        QCOMPARE(viewModel_->hourTotal(), 3);
    }

    void detailsShowTheLookedUpRecord() {
        QTRY_COMPARE_WITH_TIMEOUT(viewModel_->tableModel()->rowCount(), 3, waitMs);
        geolocation_.clearRequests();
        openAndSettle(0);
        QCOMPARE(geolocation_.lastRequest().value("path").toString(), QStringLiteral("/198.51.100.99/json/"));
        QVERIFY(details_->hasRecord());
        QVERIFY(details_->hasLocation());
        QCOMPARE(details_->subtitle(), QStringLiteral("IPv4 Address"));
        QCOMPARE(details_->city(), QStringLiteral("Amsterdam"));
        QCOMPARE(details_->region(), QStringLiteral("North Holland"));
        QCOMPARE(details_->owner(), QStringLiteral("Example Org"));
        QCOMPARE(details_->asn(), QStringLiteral("AS64500"));
        // The country row is the block's own code, named in the locale (never the record's).
        QVERIFY2(details_->country().endsWith(QStringLiteral(" Germany")), qPrintable(details_->country()));
        QCOMPARE(details_->detailsText(),
                 QStringLiteral(
                     "Blocked 198.51.100.99 from Amsterdam, North Holland, Germany Owned by Example Org"));
    }

    void aFailedLookupShowsNoRecord_data() {
        QTest::addColumn<QJsonObject>("answer");
        QTest::newRow("500") << QJsonObject{{"status", 500}};
        QTest::newRow("not JSON") << QJsonObject{{"status", 200}, {"rawBody", "<html>nope</html>"}};
        QTest::newRow("fields mistyped") << QJsonObject{
            {"status", 200}, {"body", QJsonObject{{"ip", "198.51.100.7"}, {"latitude", "north"}}}};
    }
    void aFailedLookupShowsNoRecord() {
        QFETCH(QJsonObject, answer);
        geolocation_.next(answer);
        openAndSettle(1);
        QVERIFY(!details_->hasRecord());
        QVERIFY(!details_->hasLocation());
        QCOMPARE(details_->subtitle(), QStringLiteral("IP Address"));
        QVERIFY(details_->detailsText().contains(QStringLiteral("from Unknown City, Unknown Region")));
    }

    void aRefusedLookupShowsNoRecord() {
        SimulatedOrbel stopped;
        ORBEL_START_SIMULATED_ORBEL(stopped);
        const QString origin = stopped.origin();
        stopped.stop(); // nothing listens there any more
        UserSettingsManager::shared().setGeolocationServiceURL(origin + u'/');
        openAndSettle(1);
        UserSettingsManager::shared().setGeolocationServiceURL(geolocation_.origin() + u'/');
        QVERIFY(!details_->hasRecord());
    }

    void aHangingLookupIsDroppedWhenTheDetailsClose() {
        geolocation_.clearRequests();
        geolocation_.next({{"hang", true}});
        details_->open(2);
        QTRY_COMPARE_WITH_TIMEOUT(geolocation_.requests().size() > 0, true, waitMs);
        QVERIFY(details_->isLoading());
        details_->close();
        QVERIFY(!details_->isLoading());
        // The next opening gets its own answer; the hung one can no longer land.
        openAndSettle(0);
        QVERIFY(details_->hasRecord());
        QCOMPARE(details_->ipAddress(), QStringLiteral("198.51.100.99"));
    }
};

ORBEL_TEST_MAIN(TestProtectPeer)
#include "tst_protectpeer.moc"
