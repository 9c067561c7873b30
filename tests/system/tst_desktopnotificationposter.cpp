#include "DebugManager.h"
#include "DesktopNotificationPoster.h"

#include "TestEnvironment.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QFile>

// A notification service of the test's own, on its own connection to the private session bus
// the test runs in, answering like a desktop's notification daemon.
class NotificationTestServer : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Received {
        QString appName;
        QString desktopEntry;
        uint replacesId = 0;
        QString summary;
        QString body;
        uint id = 0;
    };

    QStringList capabilities{QStringLiteral("body")};
    bool holdReplies = false;
    QList<Received> received;

    NotificationTestServer()
        : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("test-server"))) {}
    ~NotificationTestServer() override {
        stop();
        QDBusConnection::disconnectFromBus(bus_.name());
    }

    bool start() {
        return bus_.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                   QDBusConnection::ExportAllSlots) &&
               bus_.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }
    void stop() {
        bus_.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        bus_.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    }
    void releaseHeldReplies() {
        for (const auto& [message, id] : std::as_const(held_)) {
            bus_.send(message.createReply(id));
        }
        held_.clear();
    }

public slots:
    QStringList GetCapabilities() { return capabilities; }

    uint Notify(const QString& appName, uint replacesId, const QString&, const QString& summary,
                const QString& body, const QStringList&, const QVariantMap& hints, int) {
        const uint id = replacesId != 0 ? replacesId : ++lastId_;
        received.append({appName, hints.value(QStringLiteral("desktop-entry")).toString(), replacesId,
                         summary, body, id});
        if (holdReplies) {
            setDelayedReply(true);
            held_.append({message(), id});
        }
        return id;
    }

private:
    QDBusConnection bus_;
    uint lastId_ = 0;
    QList<std::pair<QDBusMessage, uint>> held_;
};

class TestDesktopNotificationPoster : public QObject {
    Q_OBJECT

    static qsizetype outageLines() {
        QFile file(DebugManager::shared().file());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll())
                                                    .count(QStringLiteral("No notification service answers"))
                                              : 0;
    }
    static QStringList summaries(const NotificationTestServer& server) {
        QStringList list;
        for (const auto& notification : server.received) {
            list << notification.summary;
        }
        return list;
    }

private slots:
    void postArrivesAndSameIdentifierReplacesIt() {
        NotificationTestServer server;
        QVERIFY(server.start());
        DesktopNotificationPoster poster;

        poster.post(QStringLiteral("detected"), QStringLiteral("Orbel detected"), QStringLiteral("first"));
        QTRY_COMPARE(server.received.size(), 1);
        QCOMPARE(server.received[0].replacesId, 0u);
        QCOMPARE(server.received[0].summary, QStringLiteral("Orbel detected"));
        QCOMPARE(server.received[0].body, QStringLiteral("first"));
        // Labelled with the app's name and tied to its desktop entry, as the launcher shows it.
        QCOMPARE(server.received[0].appName, QStringLiteral("Yorv"));
        QCOMPARE(server.received[0].desktopEntry, QStringLiteral("org.yorv.Client"));

        poster.post(QStringLiteral("detected"), QStringLiteral("Orbel detected"), QStringLiteral("second"));
        QTRY_COMPARE(server.received.size(), 2);
        QCOMPARE(server.received[1].replacesId, server.received[0].id);
        QCOMPARE(server.received[1].body, QStringLiteral("second"));

        poster.post(QStringLiteral("rebooting"), QStringLiteral("Rebooting"), QString());
        QTRY_COMPARE(server.received.size(), 3);
        QCOMPARE(server.received[2].replacesId, 0u);
        QVERIFY(server.received[2].id != server.received[0].id);
    }

    // Posts made while the service has not yet returned the id of their identifier's notification
    // must wait for it, or each would open a notification of its own.
    void postsAwaitingTheIdReplaceTheNotificationOnce() {
        NotificationTestServer server;
        server.holdReplies = true;
        QVERIFY(server.start());
        DesktopNotificationPoster poster;
        const QString identifier = QStringLiteral("softwareUpdate");

        poster.post(identifier, QStringLiteral("downloading"), QString());
        QTRY_COMPARE(server.received.size(), 1);
        poster.post(identifier, QStringLiteral("installing"), QString());
        poster.post(identifier, QStringLiteral("failed"), QString());
        server.holdReplies = false;
        server.releaseHeldReplies();
        QTRY_COMPARE(server.received.size(), 2);
        poster.post(identifier, QStringLiteral("downloading again"), QString());
        QTRY_COMPARE(server.received.size(), 3);

        QCOMPARE(summaries(server), (QStringList{QStringLiteral("downloading"), QStringLiteral("failed"),
                                                 QStringLiteral("downloading again")}));
        QCOMPARE(server.received[1].replacesId, server.received[0].id);
        QCOMPARE(server.received[2].replacesId, server.received[0].id);
    }

    // Network names and messages are outside text: a service that renders markup must show them
    // as written, one that does not must get them unchanged.
    void bodyIsPlainText_data() {
        QTest::addColumn<QStringList>("capabilities");
        QTest::addColumn<QString>("sent");
        const QString body = QStringLiteral("Joining <b>Café & \"Bar\"</b>");
        QTest::newRow("markup") << QStringList{QStringLiteral("body"), QStringLiteral("body-markup")}
                                << QStringLiteral("Joining &lt;b&gt;Café &amp; &quot;Bar&quot;&lt;/b&gt;");
        QTest::newRow("no markup") << QStringList{QStringLiteral("body")} << body;
    }
    void bodyIsPlainText() {
        QFETCH(QStringList, capabilities);
        QFETCH(QString, sent);
        NotificationTestServer server;
        server.capabilities = capabilities;
        QVERIFY(server.start());
        DesktopNotificationPoster poster;

        poster.post(QStringLiteral("connecting"), QStringLiteral("Connecting <now>"),
                    QStringLiteral("Joining <b>Café & \"Bar\"</b>"));
        QTRY_COMPARE(server.received.size(), 1);
        QCOMPARE(server.received[0].body, sent);
        QCOMPARE(server.received[0].summary, QStringLiteral("Connecting <now>"));
    }

    // Without a service, posts are dropped and the outage is logged once; once a service is
    // there, posts arrive again, and a later outage is logged again.
    void missingServiceIsLoggedOncePerOutage() {
        const qsizetype before = outageLines();
        DesktopNotificationPoster poster;

        poster.post(QStringLiteral("detected"), QStringLiteral("one"), QString());
        poster.post(QStringLiteral("rebooting"), QStringLiteral("two"), QString());
        QTRY_COMPARE(outageLines(), before + 1);
        poster.post(QStringLiteral("detected"), QStringLiteral("three"), QString());

        NotificationTestServer server;
        QVERIFY(server.start());
        poster.post(QStringLiteral("error"), QStringLiteral("four"), QString());
        QTRY_VERIFY(summaries(server).contains(QStringLiteral("four")));
        QCOMPARE(outageLines(), before + 1);
        QVERIFY(!summaries(server).contains(QStringLiteral("one")));

        server.stop();
        poster.post(QStringLiteral("error"), QStringLiteral("five"), QString());
        QTRY_COMPARE(outageLines(), before + 2);
    }

    void noBusAtAllIsAnOutageToo() {
        const qsizetype before = outageLines();
        DesktopNotificationPoster poster(QDBusConnection(QStringLiteral("never connected")));
        poster.post(QStringLiteral("detected"), QStringLiteral("one"), QString());
        QTRY_COMPARE(outageLines(), before + 1);
    }
};

ORBEL_TEST_MAIN(TestDesktopNotificationPoster)
#include "tst_desktopnotificationposter.moc"
