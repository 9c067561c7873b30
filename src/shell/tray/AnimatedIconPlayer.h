#pragma once

#include <QBasicTimer>
#include <QObject>
#include <QStringList>

#include <chrono>
#include <functional>

// Plays a list of frame names, one per interval, forwards and then backwards (1, 2, 3, 2, 1, ...)
// or looping (1, 2, 3, 1, ...). The first frame shows one interval after the start. A list of
// fewer than two frames is shown still: its one frame at once, and no timer runs.
class AnimatedIconPlayer : public QObject {
    Q_OBJECT

public:
    explicit AnimatedIconPlayer(std::function<void(const QString&)> onChange,
                                std::chrono::milliseconds interval = std::chrono::milliseconds(500),
                                QObject* parent = nullptr);

    // Replaces any running animation and starts at the first frame.
    void start(const QStringList& frames);
    void stop();
    bool isRunning() const { return timer_.isActive(); }

    bool shouldReverse = true;

    // One tick: shows the current frame and advances. The timer calls it; tests call it directly.
    void tick();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    std::function<void(const QString&)> onChange_;
    std::chrono::milliseconds interval_;
    QBasicTimer timer_;
    QStringList images_;
    qsizetype currentIndex_ = 0;
    bool animatingForward_ = true;
};
