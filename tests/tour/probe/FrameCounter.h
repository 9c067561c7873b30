#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

class QLocalServer;

// Counts the frames each window of the app draws: a Qt Quick window's swapped frames, a widget
// window's repaints (its update requests). Anyone connecting to the local socket `socketPath`
// reads one line per window, "<id>\t<frames>\t<shown: 1 or 0>\t<title>", then the line
// "heap\t<KB of the heap in use>" (live blocks only: the free space a scattered heap keeps resident
// is not counted), and the socket is closed. Nothing runs between frames: an untouched window costs
// the counter nothing.
class FrameCounter : public QObject {
public:
    explicit FrameCounter(const QString& socketPath, QObject* parent = nullptr);

    // One line per window known to the counter, then the heap's line, as the socket serves them.
    QByteArray report() const;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void watch(QObject* window);
    void answer();

    struct Window {
        QPointer<QObject> window;
        quint64 frames = 0;
    };
    QHash<QObject*, Window> windows_;
    QLocalServer* server_;
};
