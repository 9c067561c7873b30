#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

// Counts the frames each window of the app draws: a Qt Quick window's swapped frames, a widget
// window's repaints (its update requests). Nothing runs between frames: an untouched window costs
// the counter nothing.
class FrameCounter : public QObject {
public:
    explicit FrameCounter(QObject* parent = nullptr);

    // One line per window known to the counter, "<id>\t<frames>\t<shown: 1 or 0>\t<title>", then
    // the line "heap\t<KB of the heap in use>" (live blocks only: the free space a scattered heap
    // keeps resident is not counted).
    QByteArray report() const;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void watch(QObject* window);

    struct Window {
        QPointer<QObject> window;
        quint64 frames = 0;
    };
    QHash<QObject*, Window> windows_;
};
