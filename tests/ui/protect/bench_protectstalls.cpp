// The main thread's longest stalls, as a user feels them: while blocked addresses stream into the
// open protection window (two a second, with 10, 100 and 1,000 already listed), and while the
// protection and settings windows open (the first time in the process, then again once every
// window was closed and the shared engine released, as the window manager does).
//   bench_protectstalls [stream [N]|open-protect|open-settings]   (default: all three; N listed only)
// Run it from a release build under a display with software OpenGL, on two cores: from the
// build folder, tests/shell/run-in-xvfb.sh (in the sources) with the arguments
//   env LIBGL_ALWAYS_SOFTWARE=1 taskset -c 0,1 tests/ui/protect/bench_protectstalls
// Each mode belongs in a process of its own for its "first" figure: `open-settings` after
// `open-protect` in one run measures a settings window that is not the first.
#include "FakeNetworkManager.h"
#include "MockDeviceManager.h"
#include "MockNetworkManager.h"
#include "ProtectContent.h"
#include "SettingsContent.h"
#include "TestEnvironment.h"
#include "UiEngine.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

Q_IMPORT_QML_PLUGIN(YorvPlugin)

namespace {
// Ticks on the main thread every millisecond; the longest gap between two ticks is the longest
// time the main thread answered nothing. On a machine shared with other work a gap also holds
// the time others had the processor: the main thread's own processor time in its busiest gap
// says what the app itself spent.
class StallProbe {
public:
    struct Stall {
        double wallMs = 0; // the longest gap
        double cpuMs = 0;  // the most processor time the main thread used in one gap
    };

    StallProbe() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        clock_.start();
        last_ = clock_.nsecsElapsed();
        lastCpu_ = threadCpuNs();
        timer_.start();
    }
    // The longest stall since the last call.
    Stall take() {
        tick();
        const Stall stall{double(longest_) / 1e6, double(busiest_) / 1e6};
        longest_ = busiest_ = 0;
        return stall;
    }

private:
    static qint64 threadCpuNs() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    }
    void tick() {
        const qint64 now = clock_.nsecsElapsed();
        const qint64 cpu = threadCpuNs();
        longest_ = std::max(longest_, now - last_);
        busiest_ = std::max(busiest_, cpu - lastCpu_);
        last_ = now;
        lastCpu_ = cpu;
    }
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 lastCpu_ = 0;
    qint64 longest_ = 0;
    qint64 busiest_ = 0;
};

void spin(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
}

const QStringList countries{"CN", "RU", "US", "BR", "IN", "KP", "NL", "DE", "FR",
                            "GB", "IR", "VN", "UA", "TR", "ID", "KR", "JP"};

BlockedIP blockAt(int i, const QDateTime& date) {
    return BlockedIP{countries[i % countries.size()],
                     QStringLiteral("198.51.%1.%2").arg(i / 256 % 256).arg(i % 256), date};
}

// A window with `create`'s content, made and shown as the window manager does.
struct Shown {
    QQuickWindow* window = nullptr;
    QQuickItem* content = nullptr;
};

struct Opening {
    double firstFrameMs = 0;   // from the request to the first frame on screen
    StallProbe::Stall longest; // the longest stall from the request until two seconds later
};

Opening open(const std::function<QQuickItem*(QObject*)>& create, Shown& shown) {
    StallProbe probe;
    QElapsedTimer clock;
    clock.start();
    bool swapped = false;
    double firstFrameMs = 0;
    auto* window = new QQuickWindow;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        if (!swapped) {
            swapped = true;
            firstFrameMs = double(clock.nsecsElapsed()) / 1e6;
        }
    });
    QQuickItem* content = create(window); // the window owns the view model, as in the app
    if (!content) {
        std::fprintf(stderr, "the content failed\n");
        std::exit(1);
    }
    window->resize(1000, 675);
    content->setParentItem(window->contentItem());
    content->setSize(window->size());
    window->show();
    while (!swapped && clock.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    spin(2000);
    shown = Shown{window, content};
    QObject::disconnect(window, &QQuickWindow::frameSwapped, nullptr, nullptr);
    return Opening{firstFrameMs, probe.take()};
}

void close(Shown& shown) {
    shown.window->close();
    delete shown.content; // the view, then the window with the view model
    delete shown.window;
    shown = {};
    UiEngine::release(); // no window shows QML any more
    spin(300);
}

void openTwice(const char* name, const std::function<QQuickItem*(QObject*)>& create) {
    for (const char* when : {"first", "again"}) {
        Shown shown;
        const Opening opening = open(create, shown);
        std::printf(
            "%s window, %s: first frame after %.0f ms; longest stall %.0f ms (main thread busy %.0f ms)\n",
            name, when, opening.firstFrameMs, opening.longest.wallMs, opening.longest.cpuMs);
        close(shown);
    }
}

// Blocks arrive two a second into an open protection window that lists `listed` already; prints
// the longest stall of each half second after one, as the median and the worst of `alerts`.
void stream(int listed, int alerts) {
    FakeNetworkManager manager;
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < listed; ++i) {
        // Spread over the last five hours, newest first.
        manager.blocked.append(blockAt(i, now.addSecs(-qint64(i) * 5 * 3600 / std::max(listed, 1))));
    }
    Shown shown;
    open([&](QObject* owner) { return ProtectContent::create(manager, owner); }, shown);
    StallProbe probe;
    QList<double> stalls;
    QList<double> busy;
    for (int i = 0; i < alerts; ++i) {
        const BlockedIP blocked = blockAt(listed + i, QDateTime::currentDateTime());
        manager.blocked.prepend(blocked);
        probe.take();
        manager.publish(NetworkUpdate::ipBlocked(blocked));
        spin(500);
        const StallProbe::Stall stall = probe.take();
        stalls.append(stall.wallMs);
        busy.append(stall.cpuMs);
    }
    std::sort(stalls.begin(), stalls.end());
    std::sort(busy.begin(), busy.end());
    std::printf(
        "%5d listed: longest stall per alert: median %.1f ms, worst %.1f ms; main thread busy in it: median "
        "%.1f ms, worst %.1f ms (%d alerts, two a second)\n",
        listed, stalls[stalls.size() / 2], stalls.last(), busy[busy.size() / 2], busy.last(), alerts);
    close(shown);
}
} // namespace

int main(int argc, char** argv) {
    TestEnvironment environment; // never the user's own home
    QApplication app(argc, argv);
    UiEngine::useFusionStyle();
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();

    if (mode.isEmpty() || mode == QLatin1String("open-protect")) {
        FakeNetworkManager manager;
        const QDateTime now = QDateTime::currentDateTime();
        for (int i = 0; i < 100; ++i) {
            manager.blocked.append(blockAt(i, now.addSecs(-60 * i)));
        }
        openTwice("protection", [&](QObject* owner) { return ProtectContent::create(manager, owner); });
    }
    if (mode.isEmpty() || mode == QLatin1String("open-settings")) {
        MockDeviceManager deviceManager;
        MockNetworkManager networkManager;
        openTwice("settings", [&](QObject* owner) {
            return SettingsContent::create(SettingsTabContext{&networkManager, &deviceManager, nullptr},
                                           owner);
        });
    }
    if (mode.isEmpty() || mode == QLatin1String("stream")) {
        // `stream N` streams over N listed only.
        const QList<int> sizes =
            argc > 2 ? QList<int>{QString::fromLocal8Bit(argv[2]).toInt()} : QList<int>{10, 100, 1000};
        for (const int listed : sizes) {
            stream(listed, 20);
        }
    }
    return 0;
}
