/*
 * Posts desktop notifications over D-Bus and checks what a test notification server receives:
 * which notification a post replaces, what its text looks like, and what happens when no service
 * answers. Posting does not wait for delivery, so the tests poll with QTRY macros, which keep the
 * event loop running. The outage tests count a line in the app's log instead. That log is shared
 * by the whole process, so they compare against a count taken at their start.
 */
#include "DebugManager.h"
#include "DesktopNotificationPoster.h"

#include "NotificationTestServer.h"
#include "TestEnvironment.h"

#include <QDBusConnectionInterface>
#include <QFile>

class TestDesktopNotificationPoster : public QObject {
    Q_OBJECT

    static qsizetype outageLines() {
        // Reads the whole log on each call and counts every occurrence. A log that cannot be
        // opened counts as 0, so this also works before anything was logged.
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
        // In the notification protocol a replaced id of 0 asks for a new notification.
        QCOMPARE(server.received[0].replacesId, 0u);
        QCOMPARE(server.received[0].summary, QStringLiteral("Orbel detected"));
        QCOMPARE(server.received[0].body, QStringLiteral("first"));
        // Labelled with the app's name and tied to its desktop entry, as the launcher shows it.
        QCOMPARE(server.received[0].appName, QStringLiteral("Yorv"));
        QCOMPARE(server.received[0].desktopEntry, QStringLiteral("org.yorv.Client"));

        poster.post(QStringLiteral("detected"), QStringLiteral("Orbel detected"), QStringLiteral("second"));
        QTRY_COMPARE(server.received.size(), 2);
        // The poster has kept the id the server returned for "detected" and sends it along, so the
        // text changes in place.
        QCOMPARE(server.received[1].replacesId, server.received[0].id);
        QCOMPARE(server.received[1].body, QStringLiteral("second"));

        // An identifier not used before has no id to replace, so it opens a second notification
        // beside the first.
        poster.post(QStringLiteral("rebooting"), QStringLiteral("Rebooting"), QString());
        QTRY_COMPARE(server.received.size(), 3);
        QCOMPARE(server.received[2].replacesId, 0u);
        QVERIFY(server.received[2].id != server.received[0].id);
    }

    // Posts made while the service has not yet returned the id of their identifier's notification
    // must wait for it, or each would open a notification of its own.
    void postsAwaitingTheIdReplaceTheNotificationOnce() {
        NotificationTestServer server;
        // The server takes the call but holds back its reply, which keeps the poster from learning
        // the new notification's id.
        server.holdReplies = true;
        QVERIFY(server.start());
        DesktopNotificationPoster poster;
        const QString identifier = QStringLiteral("softwareUpdate");

        poster.post(identifier, QStringLiteral("downloading"), QString());
        // Waiting for the first call makes sure the next two posts fall into the gap between the
        // call and its reply.
        QTRY_COMPARE(server.received.size(), 1);
        poster.post(identifier, QStringLiteral("installing"), QString());
        // This post takes the place of the waiting "installing", which is now out of date and must
        // never reach the server.
        poster.post(identifier, QStringLiteral("failed"), QString());
        server.holdReplies = false;
        server.releaseHeldReplies();
        QTRY_COMPARE(server.received.size(), 2);
        // Posted once the id is known, so it goes out without waiting. Four posts thus lead to
        // three calls.
        poster.post(identifier, QStringLiteral("downloading again"), QString());
        QTRY_COMPARE(server.received.size(), 3);

        QCOMPARE(summaries(server), (QStringList{QStringLiteral("downloading"), QStringLiteral("failed"),
                                                 QStringLiteral("downloading again")}));
        QCOMPARE(server.received[1].replacesId, server.received[0].id);
        // The id stays that of the first notification through all replacements.
        QCOMPARE(server.received[2].replacesId, server.received[0].id);
    }

    // Network names and messages are outside text: a service that renders markup must show them
    // as written, one that does not must get them unchanged.
    void bodyIsPlainText_data() {
        QTest::addColumn<QStringList>("capabilities");
        QTest::addColumn<QString>("sent");
        const QString body = QStringLiteral("Joining <b>Café & \"Bar\"</b>");
        // The markup characters and the quotes are escaped, while é stays as it is.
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
        // The summary is sent unescaped in both rows, because only the body may carry markup.
        QCOMPARE(server.received[0].summary, QStringLiteral("Connecting <now>"));
    }

    // Without a service, posts are dropped and the outage is logged once; once a service is
    // there, posts arrive again, and a later outage is logged again.
    void missingServiceIsLoggedOncePerOutage() {
        const qsizetype before = outageLines();
        DesktopNotificationPoster poster;

        poster.post(QStringLiteral("detected"), QStringLiteral("one"), QString());
        poster.post(QStringLiteral("rebooting"), QStringLiteral("two"), QString());
        // Two posts failed, but only one line may appear. This check passes as soon as the first
        // line is there, so the same count is compared again further down to catch a late second
        // one.
        QTRY_COMPARE(outageLines(), before + 1);
        poster.post(QStringLiteral("detected"), QStringLiteral("three"), QString());

        NotificationTestServer server;
        QVERIFY(server.start());
        poster.post(QStringLiteral("error"), QStringLiteral("four"), QString());
        // Looks for "four" by its text, not by the number of received posts: nothing waited for
        // "three" to fail before the server started, so it may or may not have arrived.
        QTRY_VERIFY(summaries(server).contains(QStringLiteral("four")));
        QCOMPARE(outageLines(), before + 1);
        // Posts made during an outage are dropped, not kept and sent later.
        QVERIFY(!summaries(server).contains(QStringLiteral("one")));

        // The delivery of "four" ended the first outage, so losing the service again starts a
        // second one with a log line of its own.
        server.stop();
        poster.post(QStringLiteral("error"), QStringLiteral("five"), QString());
        QTRY_COMPARE(outageLines(), before + 2);
    }

    void noBusAtAllIsAnOutageToo() {
        const qsizetype before = outageLines();
        // QDBusConnection with a name that was never connected gives a disconnected connection.
        // The poster has to treat it like a missing service and log it.
        DesktopNotificationPoster poster(QDBusConnection(QStringLiteral("never connected")));
        poster.post(QStringLiteral("detected"), QStringLiteral("one"), QString());
        QTRY_COMPARE(outageLines(), before + 1);
    }
};

ORBEL_TEST_MAIN(TestDesktopNotificationPoster)
#include "tst_desktopnotificationposter.moc"
