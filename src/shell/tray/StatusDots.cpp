/*
 * Turns one read of the application's state into a set of dots and hands it to the show callback,
 * whichever path update() takes. flashed_ remembers the last address that flashed, while flashing_
 * keeps its dot lit until the timer or a direct call reaches recheck().
 */
#include "StatusDots.h"

#include <QTimerEvent>

StatusDotTracker::StatusDotTracker(std::function<Input()> read, std::function<void(const StatusDots&)> show,
                                   std::chrono::milliseconds recheckAfter, std::function<QDateTime()> now,
                                   QObject* parent)
    : QObject(parent)
    , read_(std::move(read))
    , show_(std::move(show))
    , recheckAfter_(recheckAfter)
    , now_(std::move(now)) {}

void StatusDotTracker::update() {
    const Input input = read_();
    if (!input.signedIn) {
        clear();
        return;
    }
    if (input.newestBlocked && input.newestBlocked != flashed_) {
        // Seconds from the block to now; negative for a date ahead of this computer's clock.
        const double age = double(input.newestBlocked->date.msecsTo(now_())) / 1000.0;
        // An address 3 seconds old passes, as does one dated 2 seconds ahead (age -2).
        if (age <= recentSeconds) {
            flashed_ = input.newestBlocked;
            flashing_ = true;
            timer_.start(int(recheckAfter_.count()), this);
        }
    }
    StatusDots dots;
    dots.blocked = flashing_;
    if (haverelStateIsActive(input.haverelState)) {
        dots.haverel = input.haverelState;
    }
    show_(dots);
}

void StatusDotTracker::recheck() {
    timer_.stop();
    // Must drop before update(), which copies it into the dots.
    flashing_ = false;
    update();
}

void StatusDotTracker::clear() {
    timer_.stop();
    // flashed_ stays, so signing in again does not flash the same address twice.
    flashing_ = false;
    show_(StatusDots{});
}

void StatusDotTracker::timerEvent(QTimerEvent* event) {
    if (event->timerId() == timer_.timerId()) {
        recheck();
    } else {
        QObject::timerEvent(event);
    }
}
