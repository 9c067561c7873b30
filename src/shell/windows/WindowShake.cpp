/*
 * Swings a widget left and right by animating its position through fixed keyframes, and ends it
 * where it began. The running animation and the resting position are kept as dynamic properties on
 * the widget, so a second shake can find and replace the first.
 */
#include "WindowShake.h"

#include <QPropertyAnimation>
#include <QWidget>

#include <cmath>

namespace {
constexpr const char* runningShake = "orbelShake";
constexpr const char* shakeOrigin = "orbelShakeOrigin";
} // namespace

QList<QPair<qreal, QPoint>> WindowShake::keyframes(QPoint origin, int windowWidth) {
    // A window 400 wide gives d = 12; the eight offsets then fall on steps 0, 1/7, 2/7 and so on
    // to 1.
    const int d = int(std::lround(0.03 * windowWidth));
    const QList<int> offsets{0, -d, d, -d, d, -d, d, 0};
    QList<QPair<qreal, QPoint>> frames;
    for (qsizetype index = 0; index < offsets.size(); ++index) {
        frames.append({qreal(index) / qreal(offsets.size() - 1), origin + QPoint(offsets.at(index), 0)});
    }
    return frames;
}

QAbstractAnimation* WindowShake::shake(QWidget* content, int windowWidth, int durationMs) {
    if (auto* previous = content->property(runningShake).value<QAbstractAnimation*>()) {
        previous->stop();
        // Stopping early does not emit finished, so the frame is put back here; otherwise the next
        // origin would be a mid-swing position.
        content->move(content->property(shakeOrigin).toPoint());
    }
    const QPoint origin = content->pos();
    auto* animation = new QPropertyAnimation(content, "pos", content);
    animation->setDuration(durationMs);
    for (const auto& [step, point] : keyframes(origin, windowWidth)) {
        animation->setKeyValueAt(step, point);
    }
    content->setProperty(runningShake, QVariant::fromValue<QAbstractAnimation*>(animation));
    content->setProperty(shakeOrigin, origin);
    QObject::connect(animation, &QAbstractAnimation::finished, content, [content, origin] {
        content->move(origin);
        content->setProperty(runningShake, QVariant());
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}
