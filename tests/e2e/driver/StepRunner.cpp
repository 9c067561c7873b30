#include "StepRunner.h"

StepRunner::StepRunner(std::chrono::milliseconds limit, QObject* parent)
    : QObject(parent)
    , limit_(limit) {
    timer_.setInterval(50);
    connect(&timer_, &QTimer::timeout, this, &StepRunner::tick);
}

void StepRunner::add(const QString& what, Attempt attempt) {
    steps_.append(Step{what, std::move(attempt)});
}

void StepRunner::start() {
    next_ = 0;
    clock_.start();
    timer_.start();
}

void StepRunner::tick() {
    // A click inside a step runs the events it causes: no step starts inside another.
    if (busy_) {
        return;
    }
    busy_ = true;
    while (next_ < steps_.size() && steps_.at(next_).attempt()) {
        ++next_;
        clock_.restart();
    }
    busy_ = false;
    if (next_ == steps_.size()) {
        timer_.stop();
        emit finished();
    } else if (clock_.elapsed() > limit_.count()) {
        timer_.stop();
        emit failed(steps_.at(next_).what);
    }
}
