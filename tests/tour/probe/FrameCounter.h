#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

class QLocalServer;

// Counts the frames each window of the app draws: a Qt Quick window's swapped frames, a widget
// window's repaints (its update requests). Anyone connecting to the local socket `socketPath`
// reads one line per window, "<id>\t<frames>\t<shown: 1 or 0>\t<title>", and the socket is closed.
// Nothing runs between frames: an untouched window costs the counter nothing.
class FrameCounter : public QObject {
public:
    explicit FrameCounter(const QString& socketPath, QObject* parent = nullptr);

    // One line per window known to the counter, as the socket serves them.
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
