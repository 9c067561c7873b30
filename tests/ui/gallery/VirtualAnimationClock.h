#pragma once

#include <QAnimationDriver>

// Drives every Qt Quick animation (and QML Timer) of the gallery on a clock that moves only when
// told to, so a spinning indicator is caught at the same angle on every run.
class VirtualAnimationClock : public QAnimationDriver {
public:
    using QAnimationDriver::QAnimationDriver;

    void advanceBy(int ms);
    qint64 elapsed() const override;

private:
    qint64 now_ = 0;
};
