#include "QuitSignals.h"

#include "DebugManager.h"

#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
// Where the handler writes; -1 while no instance catches the signals.
volatile sig_atomic_t writeEnd = -1;

void handle(int signal) {
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    // Async-signal-safe; a full pipe (many signals unread) loses only repeats of a request to quit.
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &number, 1);
    errno = savedErrno;
}

// Whether `signal` was ignored when the app started and is to stay so.
bool keptIgnored(int signal) {
    if (signal == SIGTERM) {
        return false; // the session's end: the app always quits cleanly on it
    }
    struct sigaction current = {};
    return ::sigaction(signal, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
           current.sa_handler == SIG_IGN;
}
} // namespace

QuitSignals::QuitSignals(QObject* parent)
    : QObject(parent) {
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        Log::error(QStringLiteral("The quit signals cannot be caught (no pipe): they end the app at once"));
        return;
    }
    writeEnd = pipe_[1];
    notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &QuitSignals::readPipe);
    struct sigaction action = {};
    action.sa_handler = handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(caught); ++i) {
        if (keptIgnored(caught[i])) {
            Log::info(name(caught[i]) + QStringLiteral(" stays ignored, as the app was started"));
            continue;
        }
        installed_[i] = ::sigaction(caught[i], &action, &previous_[i]) == 0;
    }
}

QuitSignals::~QuitSignals() {
    if (pipe_[0] < 0) {
        return;
    }
    for (std::size_t i = 0; i < std::size(caught); ++i) {
        if (installed_[i]) {
            ::sigaction(caught[i], &previous_[i], nullptr);
        }
    }
    writeEnd = -1;
    delete notifier_;
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}

QString QuitSignals::name(int signal) {
    switch (signal) {
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    }
    return QStringLiteral("signal %1").arg(signal);
}

void QuitSignals::readPipe() {
    unsigned char numbers[16];
    ssize_t count = 0;
    while ((count = ::read(pipe_[0], numbers, sizeof numbers)) > 0) {
        for (ssize_t i = 0; i < count; ++i) {
            emit received(numbers[i]);
        }
    }
}
