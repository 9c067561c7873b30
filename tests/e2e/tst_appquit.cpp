// The app ends cleanly (status 0) however it is asked to quit, from every kind of window while it
// is open: the menu's Quit Yorv with its confirmation, and the signals of a session's end (SIGTERM
// at logout; SIGINT and SIGHUP from a terminal, which stay ignored where the app was started with
// them ignored, as by nohup). The real executable under Xvfb with its own
// (threaded) render loop, against the simulated Orbel, driven to each window as a user would by a
// plugin of the test (driver/AppDriverPlugin.cpp). A sanitizer's report, a Qt or QML warning or a
// status other than 0 fails the row; after a signal the log says so and ends with the app's last
// line (nothing queued was dropped), and the Orbel's event channel, on the transport the row
// expects (the quit waits for it), was closed by the app's own disconnect, also while it still
// polls. A close the app left at its bound (its log says so) is taken only where the Orbel's own
// record shows the disconnect came that late after the quit began, on a machine loaded beyond the
// bound. The quit alone, from the click on Quit or the
// signal to the process's end, takes at most 30 s (on the optimised build; under the sanitizers,
// where a loaded app stalls for as long, it ends), also when the Orbel no longer answers. No quit
// posts "Connection Lost": the Orbel stays connected (the test plays the desktop's notification
// service on its private bus).
#include "AwaitTask.h"
#include "NotificationTestServer.h"
#include "OrbelPeer.h"
#include "QmlWarningGuard.h"
#include "TestEnvironment.h"
#include "WiredServices.h"

#include "KeychainManager.h"
#include "QuitSignals.h"
#include "SocketIoOptions.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include <csignal>

namespace {
const QString serialNumber = QStringLiteral("ORB-0001");
// The longest the app may take to end after being asked: a quit that hangs meets it. Judged on the
// optimised build (tst_appquit_*_optimised). Most quits take 1 to 4 s on two loaded cores under the
// sanitizers, but there the whole app at times stalls for a minute (quits of 30 s have been seen):
// there the limit catches only a quit that hangs.
#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 quitLimitMs = 120000;
#else
constexpr qint64 quitLimitMs = 30000;
#endif
// The longest the app waits for the Orbel to take its close (the channel's bound).
const qint64 closeBoundMs = SocketIoOptions{}.closeTimeout.count();
// The longest the test waits for the app's channel to be as the row expects before the quit (the
// driver gives up a step after five minutes): a loaded app has taken over a minute to move to the
// WebSocket.
constexpr qint64 channelWaitMs = 240000;

QString logFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/Yorv/YorvClient/YorvClientLogs.log");
}

// Where each of a process's threads is now (where gdb is installed): for an app that does not end.
QByteArray threadsOf(qint64 pid) {
    const QString gdb = QStandardPaths::findExecutable(QStringLiteral("gdb"));
    if (gdb.isEmpty()) {
        return "(no gdb here to show them)";
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // Only what is on this machine: no debug information fetched from elsewhere.
    process.start(gdb, {QStringLiteral("-p"), QString::number(pid), QStringLiteral("-batch"),
                        QStringLiteral("-iex"), QStringLiteral("set debuginfod enabled off"),
                        QStringLiteral("-ex"), QStringLiteral("thread apply all bt 30")});
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
    }
    QByteArray frames;
    for (const QByteArray& line : process.readAll().split('\n')) {
        if (line.startsWith("Thread ") || line.startsWith('#')) {
            frames += line + '\n';
        }
    }
    return frames;
}

// The lines of the output that name a fault: a sanitizer's report, a Qt or QML warning, the driver
// stopped short.
QStringList faults(const QByteArray& output) {
    static const QRegularExpression warnings =
        QmlWarningGuard::readPattern(QStringLiteral(ORBEL_QML_WARNINGS_FILE));
    QStringList found;
    for (const QString& line : QString::fromUtf8(output).split(u'\n')) {
        if (line.contains(QLatin1String("ERROR: AddressSanitizer")) ||
            line.contains(QLatin1String("runtime error:")) ||
            line.contains(QLatin1String("app-driver: failed")) || warnings.match(line).hasMatch()) {
            found << line;
        }
    }
    return found;
}

struct Way {
    QString name; // "menu" or a signal's name
    int signal = 0;
    // A signal the app is started with ignored and is sent first: it must not end the app.
    int ignoredAtStart = 0;
};

// How the simulated Orbel's event channel behaves for the row.
struct Channel {
    bool upgrades = true; // offers the WebSocket; else the channel polls to the end
    bool answers = true;  // else the Orbel stops answering as the quit begins
};
} // namespace

Q_DECLARE_METATYPE(Way)

class TestAppQuit : public QObject {
    Q_OBJECT

    OrbelPeer peer_;
    SimulatedOrbel& orbel_ = peer_.orbel;
    NotificationTestServer notifications_;

    static void addColumns() {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<Way>("way");
    }
    static void addRows(const QStringList& scenes, const QList<Way>& ways) {
        for (const QString& scene : scenes) {
            for (const Way& way : ways) {
                QTest::addRow("%s, %s", qPrintable(scene), qPrintable(way.name)) << scene << way;
            }
        }
    }
    static QList<Way> menuAndLogout() {
        return {{QStringLiteral("menu"), 0}, {QStringLiteral("SIGTERM"), SIGTERM}};
    }

    // The sessions of the event channel connected now, with their transports.
    QHash<QString, QString> connectedChannels() {
        QHash<QString, QString> transports;
        for (const QJsonValue& socket :
             orbel_.control("GET", "/control/socket/seen").toObject().value("connected").toArray()) {
            transports.insert(socket.toObject().value("sid").toString(),
                              socket.toObject().value("transport").toString());
        }
        return transports;
    }
    // What the Orbel saw of that session.
    QJsonObject channelRecord(const QString& sid) {
        for (const QJsonValue& record :
             orbel_.control("GET", "/control/socket/seen").toObject().value("connections").toArray()) {
            if (record.toObject().value("sid").toString() == sid) {
                return record.toObject();
            }
        }
        return {};
    }
    // What the app's log says of its event channel.
    static QString channelLines() {
        QFile log(logFile());
        QStringList lines;
        if (log.open(QIODevice::ReadOnly)) {
            const QStringList all = QString::fromUtf8(log.readAll()).split(u'\n');
            for (qsizetype i = 1; i < all.size(); ++i) {
                if (all[i].contains(u"Socket.IO") || all[i].startsWith(u"Websocket")) {
                    lines << all[i - 1] + u' ' + all[i];
                }
            }
        }
        return lines.join(u'\n');
    }
    // Why the Orbel saw that session end; empty while it has not.
    QString channelEnd(const QString& sid) { return channelRecord(sid).value("disconnectReason").toString(); }
    void steerChannel(const Channel& channel) {
        orbel_.control("POST", "/control/socket/upgrades", QJsonObject{{"allow", channel.upgrades}});
        orbel_.control("POST", "/control/socket/hang", QJsonObject{{"hang", !channel.answers}});
    }

    // Runs the app to the scene and quits it that way; checks that it ended cleanly.
    void quitsCleanly(const QString& scene, const Way& way, const Channel& channel = {}) {
        QFile::remove(logFile());
        notifications_.received.clear();
        steerChannel({channel.upgrades, true});
        QProcess app;
        app.setProgram(QStringLiteral(ORBEL_APP_PATH));
        app.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(ORBEL_APP_DRIVER_PLUGINS));
        environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("appdriver"));
        environment.insert(QStringLiteral("ORBEL_APP_DRIVER_SCENE"), scene);
        environment.insert(QStringLiteral("ORBEL_APP_DRIVER_QUIT"), way.signal ? QString() : way.name);
        app.setProcessEnvironment(environment);
        if (const int ignored = way.ignoredAtStart) {
            app.setChildProcessModifier([ignored] { ::signal(ignored, SIG_IGN); });
        }
        // The test's own sessions (a sign-up's) are not the app's.
        const QList<QString> before = connectedChannels().keys();
        app.start();
        QVERIFY(app.waitForStarted());

        QByteArray output;
        bool codeGiven = false;
        bool ready = false;
        QElapsedTimer readyFor;
        bool settled = false;
        bool quitAsked = false;
        QStringList channels;
        QElapsedTimer quitting;
        qint64 quitBeganAt = 0; // ms since the epoch, the clock the Orbel's records use
        const auto beginQuit = [&] {
            quitting.start();
            quitBeganAt = QDateTime::currentMSecsSinceEpoch();
        };
        // The app's channel as the row expects it: connected, and moved to the WebSocket where
        // the Orbel offers it.
        const auto channelSettled = [&] {
            QHash<QString, QString> transports = connectedChannels();
            for (const QString& sid : before) {
                transports.remove(sid);
            }
            channels = transports.keys();
            const QString expected =
                channel.upgrades ? QStringLiteral("websocket") : QStringLiteral("polling");
            return !channels.isEmpty() &&
                   std::all_of(transports.cbegin(), transports.cend(),
                               [&expected](const QString& transport) { return transport == expected; });
        };
        bool ended = QTest::qWaitFor(
            [&] {
                // Its state first: the output of an app that has ended is read whole below (a quick
                // quit's "app-driver: quits" can come with its end).
                const bool running = app.state() != QProcess::NotRunning;
                output += app.readAll();
                if (!codeGiven && output.contains("app-driver: code?")) {
                    codeGiven = true;
                    app.write(orbel_.lastCode().value("code").toString().toUtf8() + '\n');
                }
                if (!ready && output.contains("app-driver: ready")) {
                    ready = true;
                    readyFor.start();
                }
                if (ready && running && !quitAsked &&
                    ((settled = channelSettled()) || readyFor.elapsed() > channelWaitMs)) {
                    quitAsked = true;
                    if (!channel.answers) {
                        steerChannel(channel);
                    }
                    if (way.ignoredAtStart) {
                        ::kill(pid_t(app.processId()), way.ignoredAtStart);
                    }
                    if (way.signal) {
                        beginQuit();
                        ::kill(pid_t(app.processId()), way.signal);
                    } else {
                        app.write("quit\n");
                    }
                }
                if (!quitting.isValid() && output.contains("app-driver: quits")) {
                    beginQuit();
                }
                // A quit past its limit is not waited for further.
                return !running || (quitting.isValid() && quitting.elapsed() > quitLimitMs);
            },
            // A step of the driver gives up after five minutes (status 97); on two loaded cores
            // under the sanitizers, start and scene together have taken over two.
            900000);
        const qint64 quitMs = quitting.isValid() ? quitting.elapsed() : -1;
        ended = ended && app.state() == QProcess::NotRunning;
        qInfo("The quit took %lld ms", quitMs);
        if (!ended) {
            qInfo("The app has not ended; its threads:\n%s", threadsOf(app.processId()).constData());
            app.kill();
            app.waitForFinished();
        }
        output += app.readAll();
        const QStringList found = faults(output);
        // What the driver said, then a sanitizer's report in full, else the end of the output.
        QByteArray context;
        for (const QByteArray& line : output.split('\n')) {
            if (line.startsWith("app-driver: ")) {
                context += line + '\n';
            }
        }
        const qsizetype report = output.indexOf("==ERROR: ");
        context += report >= 0 ? output.mid(report, 6000) : output.right(4000);
        // A check's message keeps only its first kilobyte: where one below fails, all that tells
        // why goes to the log first.
        if (!(ready && settled && ended && quitMs >= 0 && quitMs <= quitLimitMs &&
              app.exitStatus() == QProcess::NormalExit && app.exitCode() == 0)) {
            qInfo("What the app said:\n%s", context.constData());
        }
        QVERIFY2(ready, context.constData());
        QVERIFY2(settled,
                 qPrintable(QStringLiteral("the app's channel was not on %1 within %2 ms of the driver's "
                                           "ready line (its sessions: %3); what its log says of it:\n%4")
                                .arg(channel.upgrades ? u"the WebSocket"_qs : u"polling"_qs)
                                .arg(channelWaitMs)
                                .arg(channels.join(u", "), channelLines())));
        QVERIFY2(quitMs >= 0, qPrintable(QStringLiteral("no quit began\n") + context));
        QVERIFY2(ended && quitMs <= quitLimitMs,
                 qPrintable(QStringLiteral("the quit took %1 ms\n").arg(quitMs) + context));
        QVERIFY2(app.exitStatus() == QProcess::NormalExit, context.constData());
        QVERIFY2(app.exitCode() == 0,
                 qPrintable(QStringLiteral("status %1\n").arg(app.exitCode()) + context));
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));

        // Whatever the app posted reached the notification service once it has left the bus.
        QTRY_VERIFY_WITH_TIMEOUT(!notifications_.nameOwned(QStringLiteral("org.yorv.Client")), 60000);
        QCoreApplication::processEvents();
        for (const NotificationTestServer::Received& notification : std::as_const(notifications_.received)) {
            QVERIFY2(notification.summary != QLatin1String("Connection Lost"),
                     qPrintable(notification.summary + QStringLiteral(" - ") + notification.body));
        }

        // The app closed the event channel itself ("41"), rather than having it cut, and the close
        // ended well inside its bound: one the app left there (its log says so) is taken only
        // where the Orbel took the disconnect no sooner than the bound after the quit began (the
        // machine too loaded for any close to be answered in time).
        QFile log(logFile());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray lines = log.readAll().trimmed();
        // A check's message keeps only its first kilobyte: where one below fails, the log's end
        // goes to the test's log first.
        const auto withLog = [&lines](bool holds) {
            if (!holds) {
                qInfo("The app's log ends:\n%s", lines.right(4000).constData());
            }
            return holds;
        };
        const bool closeLeft = lines.contains("Socket.IO: the server did not take the close within");
        if (!channel.answers) {
            return; // what the Orbel reads once it answers again is no longer the app's doing
        }
        for (const QString& sid : std::as_const(channels)) {
            QTRY_VERIFY_WITH_TIMEOUT(!channelEnd(sid).isEmpty(), 60000);
            QVERIFY2(
                withLog(channelEnd(sid) == QLatin1String("client namespace disconnect")),
                qPrintable(QStringLiteral("the Orbel saw the channel end by \"%1\"").arg(channelEnd(sid))));
            QCOMPARE(channelRecord(sid).value("upgraded").toBool(), channel.upgrades);
            const qint64 arrivedAfter = qint64(channelRecord(sid).value("endedAt").toDouble()) - quitBeganAt;
            if (closeLeft) {
                QVERIFY2(withLog(arrivedAfter >= closeBoundMs),
                         qPrintable(QStringLiteral("the app left its close at its bound (%1 ms), though the "
                                                   "Orbel took its disconnect %2 ms after the quit began")
                                        .arg(closeBoundMs)
                                        .arg(arrivedAfter)));
                qInfo("The app left its close at its bound; the Orbel took its disconnect %lld ms after the "
                      "quit began",
                      arrivedAfter);
            }
        }
        if (way.signal) {
            QVERIFY2(withLog(lines.contains(QuitSignals::name(way.signal).toLatin1() + ": the app quits")),
                     "the log does not say the signal quit the app");
        }
        if (way.ignoredAtStart) {
            QVERIFY2(withLog(!lines.contains(QuitSignals::name(way.ignoredAtStart).toLatin1() +
                                             ": the app quits")),
                     "the log says the signal ignored at the start quit the app");
        }
        QVERIFY2(withLog(lines.mid(lines.lastIndexOf('\n') + 1).contains("YorvClient ended")),
                 "the log's last line is not the app's end");
    }

    void signIn() {
        KeychainManager keychain;
        if (!awaitTask(keychain.retrieveCredential(serialNumber)).succeeded()) {
            WiredServices services;
            QVERIFY(peer_.signUp(*services.deviceManager));
        }
    }

private slots:
    void initTestCase() {
        ORBEL_START_PEER(peer_);
        QVERIFY(notifications_.start());
        // A loaded app may not answer the channel's pings for a minute and more: the Orbel waits
        // ten for an answer, so that a quit finds the channel it checks still open.
        orbel_.control("POST", "/control/socket/heartbeat", QJsonObject{{"pingTimeout", 600000}});
        // A secured network that is not saved: joining it opens the Wi-Fi password dialog.
        orbel_.control(
            "POST", "/control/state",
            QJsonObject{
                {"scanResults",
                 QJsonArray{
                     QJsonObject{{"signal_strength", 70}, {"ssid", "Home"}, {"security_mode", "WPA2"}},
                     QJsonObject{{"signal_strength", 65}, {"ssid", "Office"}, {"security_mode", "WPA2"}},
                     QJsonObject{{"signal_strength", 40}, {"ssid", "Cafe"}, {"security_mode", "none"}}}}});
    }

    // Not signed in, on each page of the setup window: the last one signs in.
    void fromTheSetupWindow_data() {
        addColumns();
        addRows({QStringLiteral("setup/0"), QStringLiteral("setup/1"), QStringLiteral("setup/2"),
                 QStringLiteral("setup/3"), QStringLiteral("setup/4")},
                menuAndLogout());
    }
    void fromTheSetupWindow() {
        QFETCH(QString, scene);
        QFETCH(Way, way);
        KeychainManager keychain;
        awaitTask(keychain.deleteCredential(serialNumber));
        quitsCleanly(scene, way);
    }

    // Signed in: Settings on each tab, the protection window, the join dialogs, an alert.
    void fromTheWindowsOfASignedInApp_data() {
        addColumns();
        addRows({QStringLiteral("settings/Networks"), QStringLiteral("settings/Computers"),
                 QStringLiteral("settings/Orbel"), QStringLiteral("settings/General"),
                 QStringLiteral("settings/Manage"), QStringLiteral("settings/Discovery"),
                 QStringLiteral("protect"), QStringLiteral("connectWifi/Office"),
                 QStringLiteral("connectHidden"), QStringLiteral("alert")},
                menuAndLogout());
        addRows({QStringLiteral("settings/Networks")},
                {{QStringLiteral("SIGINT"), SIGINT},
                 {QStringLiteral("SIGHUP"), SIGHUP},
                 // As under nohup, and a launcher that ignores Ctrl-C: sent, then SIGTERM ends it.
                 {QStringLiteral("SIGHUP ignored at start, then SIGTERM"), SIGTERM, SIGHUP},
                 {QStringLiteral("SIGINT ignored at start, then SIGTERM"), SIGTERM, SIGINT}});
    }
    void fromTheWindowsOfASignedInApp() {
        QFETCH(QString, scene);
        QFETCH(Way, way);
        signIn();
        quitsCleanly(scene, way);
    }

    // Signed in, the Orbel offering no WebSocket: the channel polls as the app quits.
    void whileTheChannelPolls_data() {
        addColumns();
        addRows({QStringLiteral("settings/Networks")}, menuAndLogout());
    }
    void whileTheChannelPolls() {
        QFETCH(QString, scene);
        QFETCH(Way, way);
        signIn();
        quitsCleanly(scene, way, {.upgrades = false});
    }

    // Signed in, the Orbel stops answering as the logout's signal comes: the app waits for its
    // goodbye no longer than its bound.
    void whenTheOrbelDoesNotAnswer_data() {
        QTest::addColumn<bool>("upgrades");
        QTest::newRow("polling") << false;
        QTest::newRow("WebSocket") << true;
    }
    void whenTheOrbelDoesNotAnswer() {
        QFETCH(bool, upgrades);
        signIn();
        quitsCleanly(QStringLiteral("settings/Networks"), {QStringLiteral("SIGTERM"), SIGTERM},
                     {.upgrades = upgrades, .answers = false});
    }

    void cleanup() { steerChannel({}); }
};

ORBEL_TEST_MAIN(TestAppQuit)
#include "tst_appquit.moc"
