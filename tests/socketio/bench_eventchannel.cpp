// Event-channel speed: "alert" events per second received and decoded by our client (through
// SocketManager, as the app uses it, with its log line per event) and by the reference
// socket.io-client package on Node.js, in the same run against the same simulated Orbel, which
// sends the same pre-encoded packet in batches. Prints both and their ratio.
//
//   bench_eventchannel [--count N] [--rounds R]
//
// Build in Release and run by hand; the test suite runs it only at a smoke size. The log's
// console lines go to a file in the private home, as they would to a desktop session's journal.
#include "DebugManager.h"
#include "DeviceAlert.h"
#include "SimulatedOrbel.h"
#include "SocketIoClient.h"
#include "SocketManager.h"
#include "TestEnvironment.h"
#include "UserSettingsManager.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr int waitMs = 60000;

// Runs the event loop until done() or the time is up; whether done() came true.
bool waitFor(const std::function<bool()>& done, int timeoutMs = waitMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

struct Result {
    double perSecond = 0;
    QString error;
    double busy = 0; // processor time of our process over the round's time
};

double processSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

Result runNode(const SimulatedOrbel& orbel, int count) {
    QProcess node;
    node.setProgram(QStandardPaths::findExecutable(QStringLiteral("node")));
    node.setArguments({QStringLiteral(ORBEL_PEER_DIR "/bench-client.js"), orbel.origin(),
                       QStringLiteral("http://%1:%2").arg(orbel.host()).arg(orbel.controlPort()),
                       QString::number(count)});
    node.start();
    if (!node.waitForFinished(waitMs) || node.exitCode() != 0) {
        return {0,
                QStringLiteral("the Node client failed: ") + QString::fromUtf8(node.readAllStandardError())};
    }
    const QJsonObject line = QJsonDocument::fromJson(node.readAllStandardOutput()).object();
    return {line.value(QStringLiteral("perSecond")).toDouble(), {}};
}

Result runOurs(SimulatedOrbel& orbel, int count) {
    int alerts = 0;
    int undecodable = 0;
    SocketManager manager(SocketManager::Environment{
        [&orbel] { return orbel.origin() + QStringLiteral("/ws"); },
        {},
        {},
        [&undecodable](const QString&) { ++undecodable; },
    });
    Listener observer;
    manager.listeners().add(observer, [&alerts](const SocketUpdate& update) {
        if (update.alert() && update.alert()->kind() == DeviceAlert::Kind::countryIPBlocked) {
            ++alerts;
        }
    });
    manager.connect();
    if (!waitFor([&] { return manager.socketConnected() && manager.socket()->isUpgraded(); })) {
        return {0, QStringLiteral("our client did not connect")};
    }

    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(
        QStringLiteral("http://%1:%2/control/socket/emit-batch").arg(orbel.host()).arg(orbel.controlPort())));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QElapsedTimer timer;
    timer.start();
    const double processStart = processSeconds();
    QNetworkReply* reply = network.post(request, QJsonDocument(QJsonObject{{"count", count}}).toJson());
    const bool received = waitFor([&] { return alerts + undecodable >= count; });
    const double seconds = timer.nsecsElapsed() / 1e9;
    const double busy = (processSeconds() - processStart) / seconds;
    waitFor([reply] { return reply->isFinished(); });
    reply->deleteLater();
    if (!received || undecodable > 0) {
        return {0, QStringLiteral("our client received %1 alerts and %2 undecodable events of %3")
                       .arg(alerts)
                       .arg(undecodable)
                       .arg(count)};
    }
    return {count / seconds, {}, busy};
}

} // namespace

int main(int argc, char* argv[]) {
    TestEnvironment environment;
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("count"), QStringLiteral("Events per round."), QStringLiteral("n"),
                      QStringLiteral("100000")});
    parser.addOption({QStringLiteral("rounds"), QStringLiteral("Rounds; the best of each client counts."),
                      QStringLiteral("n"), QStringLiteral("3")});
    parser.addHelpOption();
    parser.process(app);
    const int count = parser.value(QStringLiteral("count")).toInt();
    const int rounds = parser.value(QStringLiteral("rounds")).toInt();
    if (count <= 0 || rounds <= 0) {
        parser.showHelp(2);
    }

    // The log's console lines go to a file; our figures go to standard output.
    const QByteArray console = (environment.path() + QStringLiteral("/console.log")).toLocal8Bit();
    if (!std::freopen(console.constData(), "w", stderr)) {
        std::printf("cannot redirect the console log\n");
        return 1;
    }
    DebugManager::shared();

    if (!SimulatedOrbel::nodeAvailable()) {
        std::printf("node is not installed\n");
        return 1;
    }
    SimulatedOrbel orbel;
    if (!orbel.start()) {
        std::printf("%s\n", qPrintable(orbel.errorString()));
        return 1;
    }
    UserSettingsManager::shared().setOrbelCertificateFingerprints({orbel.fingerprint()});

    double bestNode = 0;
    double bestOurs = 0;
    std::vector<double> ratios;
    for (int round = 1; round <= rounds; ++round) {
        const Result node = runNode(orbel, count);
        const Result ours = node.error.isEmpty() ? runOurs(orbel, count) : Result{};
        for (const Result* result : {&node, &ours}) {
            if (!result->error.isEmpty()) {
                std::printf("%s\n", qPrintable(result->error));
                return 1;
            }
        }
        std::printf(
            "round %d: %d events  Node %9.0f events/s  ours %9.0f events/s  ratio %.2f  (ours busy %.0f%%)\n",
            round, count, node.perSecond, ours.perSecond, ours.perSecond / node.perSecond, ours.busy * 100);
        std::fflush(stdout);
        ratios.push_back(ours.perSecond / node.perSecond);
        bestNode = std::max(bestNode, node.perSecond);
        bestOurs = std::max(bestOurs, ours.perSecond);
    }
    std::printf("best:    %d events  Node %9.0f events/s  ours %9.0f events/s  ratio %.2f\n", count, bestNode,
                bestOurs, bestOurs / bestNode);
    // The two clients' speeds vary from round to round on a shared machine: the middle ratio of
    // the rounds says more than the best of each.
    std::sort(ratios.begin(), ratios.end());
    const size_t middle = ratios.size() / 2;
    std::printf("median ratio of the rounds: %.2f\n",
                ratios.size() % 2 == 1 ? ratios[middle] : (ratios[middle - 1] + ratios[middle]) / 2);
    return 0;
}
