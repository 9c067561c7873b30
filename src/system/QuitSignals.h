#pragma once

#include <QObject>
#include <QString>

#include <csignal>
#include <iterator>

class QSocketNotifier;

// The signals that ask the app to end, turned into a Qt signal on the event loop, so that it quits
// as at the menu's Quit (windows closed, settings and the log written, the Orbel's event channel
// closed, status 0) instead of being cut off: SIGTERM (a session's logout, a service manager's
// stop), SIGINT (Ctrl-C in a terminal) and SIGHUP (its terminal gone). SIGINT and SIGHUP that
// the app was started with ignored (nohup, a launcher that ignores Ctrl-C) stay ignored: whoever
// started it meant it to outlive them. SIGTERM is caught however it was given. The handler only
// writes the signal's number to a pipe that the event loop reads. One instance at a time; its end
// restores the handlers it replaced.
class QuitSignals : public QObject {
    Q_OBJECT

public:
    static constexpr int caught[] = {SIGTERM, SIGINT, SIGHUP};

    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // "SIGTERM", "SIGINT", "SIGHUP".
    static QString name(int signal);

signals:
    // On the event loop, once for each signal caught.
    void received(int signal);

private:
    void readPipe();

    int pipe_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
    struct sigaction previous_[std::size(caught)] = {};
    bool installed_[std::size(caught)] = {};
};
