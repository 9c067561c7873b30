// Times one listing of the network services over five connection profiles (four active) through
// NetworkManager's D-Bus API, against the NetworkManager mock. Run inside with-system-bus.sh:
//   tests/system/with-system-bus.sh build/release/tests/system/bench_discovery [runs]
#include "NetworkManagerServiceSource.h"

#include "AwaitTask.h"
#include "NetworkManagerMock.h"
#include "TestEnvironment.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

int main(int argc, char* argv[]) {
    TestEnvironment environment;
    QCoreApplication app(argc, argv);
    // atoi() gives 0 for text that is not a number, and the maximum raises that to 1. At least one
    // time is therefore measured, which the median and the best value below rely on.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 50;
    // The bridge is the one profile without "active". It still counts as a service, so the listing
    // below has to return five.
    const QJsonArray profiles{
        QJsonObject{
            {"id", "Wired connection 1"}, {"active", true}, {"address", "10.0.0.5"}, {"gateway", "10.0.0.1"}},
        QJsonObject{{"id", "Home"},
                    {"type", "802-11-wireless"},
                    {"ssid", "Home"},
                    {"active", true},
                    {"address", "192.168.1.20"},
                    {"gateway", "192.168.1.1"}},
        QJsonObject{{"id", "Yorv Tarnic Orbel"},
                    {"active", true},
                    {"address", "192.168.61.2"},
                    {"gateway", "192.168.61.1"}},
        QJsonObject{{"id", "Bridge 2"}, {"type", "bridge"}},
        QJsonObject{{"id", "lo"}, {"type", "loopback"}, {"active", true}, {"address", "127.0.0.1"}},
    };
    NetworkManagerMock networkManager;
    if (!networkManager.start(profiles)) {
        return 1;
    }
    NetworkManagerServiceSource source;
    QList<qint64> times;
    // Goes round once more than asked: 50 runs make 51 listings, of which the first is not timed.
    for (int i = 0; i <= runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        const auto listed = awaitTask(source.networkServices());
        // A listing that lost a profile would be quicker than a real one, so the benchmark stops
        // rather than print its time.
        if (listed.value->size() != 5) {
            std::fprintf(stderr, "listed %lld services\n", qlonglong(listed.value->size()));
            return 1;
        }
        if (i > 0) { // the first run connects to the bus
            times.append(clock.nsecsElapsed());
        }
    }
    // Once sorted, the best time comes first and the median sits at half the size. With 50 times
    // that is index 25, the upper of the two middle values. Dividing by 1e6 turns nanoseconds into
    // milliseconds.
    std::sort(times.begin(), times.end());
    std::printf("one discovery over five profiles (D-Bus, %d runs): median %.2f ms, best %.2f ms, "
                "processes started 0\n",
                runs, times[times.size() / 2] / 1e6, times.first() / 1e6);
    return 0;
}
