#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

// Waits until no other program holds the pointer: a tray host's menu grabs it while it is open, so
// the end of the grab is the menu's closing where the host never tells it (xfce4-panel). Each check
// asks the X server whether another program holds the pointer (X11Screen). Done at once without an X server;
// checks only while waiting, and counts as done after a bound (a grab never given back, such as a
// screen locker's).
class PointerGrabWait : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultInterval{250};

    explicit PointerGrabWait(std::chrono::milliseconds interval = defaultInterval, int checks = 480,
                             QObject* parent = nullptr);

    // Waits anew; the first check comes one interval later, once the menu has shown and grabbed.
    void start();
    // Ends a pending wait now, as done.
    void finish();
    // Ends a pending wait now, not done.
    void cancel() { timer_.stop(); }
    bool waiting() const { return timer_.isActive(); }

signals:
    void done();

private:
    void check();

    QTimer timer_;
    int checks_;
    int left_ = 0;
};
