#pragma once

#include "BlockedIP.h"
#include "HaverelState.h"

#include <QBasicTimer>
#include <QDateTime>
#include <QObject>

#include <chrono>
#include <functional>
#include <optional>

// The dots drawn over the tray icon: the Haverel overlay's state (upper dot) and, for a few
// seconds, a just-blocked address (lower, red dot).
struct StatusDots {
    std::optional<HaverelState> haverel; // active overlays only (neither disabled nor unknown)
    bool blocked = false;

    bool operator==(const StatusDots&) const = default;
};

// Decides the dots at each full menu build and re-checks once the blocked-address dot has shown
// for its time. A newest blocked address at most 5 seconds old (or dated ahead, when the Orbel's
// clock runs fast) flashes once: the re-check clears it, and only a new front entry flashes again.
// Nothing shows unless the user is signed in, and no timer runs without a pending flash.
class StatusDotTracker : public QObject {
    Q_OBJECT

public:
    struct Input {
        bool signedIn = false;
        std::optional<BlockedIP> newestBlocked;
        HaverelState haverelState = HaverelState::unknown;
    };

    StatusDotTracker(
        std::function<Input()> read, std::function<void(const StatusDots&)> show,
        std::chrono::milliseconds recheckAfter = std::chrono::milliseconds(5000),
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); },
        QObject* parent = nullptr);

    // Re-reads the state and shows the dots it calls for.
    void update();
    // The re-check after a flash: ends it, then update(). The timer calls it; tests may directly.
    void recheck();
    // Removes every dot and forgets a pending flash (the menu left the signed-in form).
    void clear();
    bool recheckPending() const { return timer_.isActive(); }

    static constexpr double recentSeconds = 5.0;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    std::function<Input()> read_;
    std::function<void(const StatusDots&)> show_;
    std::chrono::milliseconds recheckAfter_;
    std::function<QDateTime()> now_;
    QBasicTimer timer_;
    std::optional<BlockedIP> flashed_;
    bool flashing_ = false;
};
