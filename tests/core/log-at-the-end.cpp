// A process that logs as it ends, from an object destroyed after the log's own end-of-process
// step (made before the log, so destroyed after it): through Qt, through the log directly, and
// from a thread that is still running then. Prints the log file's path first.

#include "DebugManager.h"

#include <QCoreApplication>

#include <atomic>
#include <cstdio>
#include <thread>

namespace {

// 1 once the process is ending, 2 once the thread has logged then.
std::atomic<int> stage = 0;

struct LogsAtTheEnd {
    ~LogsAtTheEnd() {
        qWarning("a Qt warning at the end");
        Log::info(QStringLiteral("a line at the end"));
        stage = 1;
        stage.notify_all();
        stage.wait(1);
    }
};

} // namespace

int main(int argc, char* argv[]) {
    static LogsAtTheEnd atTheEnd;
    QCoreApplication::setOrganizationName(QStringLiteral("Yorv"));
    QCoreApplication::setApplicationName(QStringLiteral("log-at-the-end"));
    QCoreApplication app(argc, argv);
    std::printf("%s\n", qPrintable(DebugManager::shared().file()));
    std::fflush(stdout);
    std::thread([] {
        stage.wait(0);
        Log::info(QStringLiteral("a line from a thread at the end"));
        stage = 2;
        stage.notify_all();
    }).detach();
    Log::info(QStringLiteral("main ends"));
    return 0;
}
