/*
 * A timer calls tick(), which passes the current frame's name to the callback and then picks the
 * next index; start() resets the index and direction, while stop() leaves the list in place.
 */
#include "AnimatedIconPlayer.h"

#include <QTimerEvent>

AnimatedIconPlayer::AnimatedIconPlayer(std::function<void(const QString&)> onChange,
                                       std::chrono::milliseconds interval, QObject* parent)
    : QObject(parent)
    , onChange_(std::move(onChange))
    , interval_(interval) {}

void AnimatedIconPlayer::start(const QStringList& frames) {
    stop();
    images_ = frames;
    currentIndex_ = 0;
    animatingForward_ = true;
    if (frames.size() < 2) {
        if (!frames.isEmpty()) {
            onChange_(frames.first());
        }
        return;
    }
    // A coarse timer lets the system group the icon's ticks with other wake-ups.
    timer_.start(int(interval_.count()), Qt::CoarseTimer, this);
}

void AnimatedIconPlayer::stop() {
    timer_.stop();
}

void AnimatedIconPlayer::tick() {
    // With fewer than two frames there is no neighbour to step to, and an empty list has no frame
    // to show.
    if (images_.size() < 2) {
        return;
    }
    onChange_(images_.at(currentIndex_));
    const qsizetype last = images_.size() - 1;
    // Three frames give the indexes 0, 1, 2, 1, 0 when reversing and 0, 1, 2, 0 when looping, so
    // an end frame shows once per pass.
    if (currentIndex_ == 0) {
        animatingForward_ = true;
        currentIndex_ = 1;
    } else if (currentIndex_ == last) {
        if (shouldReverse) {
            animatingForward_ = false;
            currentIndex_ = last - 1;
        } else {
            currentIndex_ = 0;
        }
    } else {
        currentIndex_ += animatingForward_ ? 1 : -1;
    }
}

void AnimatedIconPlayer::timerEvent(QTimerEvent* event) {
    if (event->timerId() == timer_.timerId()) {
        tick();
    } else {
        QObject::timerEvent(event);
    }
}
