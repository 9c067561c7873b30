#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>

// Runs a list of steps on the event loop, never in a loop of its own: each step is tried on every
// tick until it reports done, then the next one starts. A step that is not done within the time
// limit fails the run (failed() with its description); a run whose steps are all done emits
// finished().
class StepRunner : public QObject {
    Q_OBJECT

public:
    // Tried until it returns true; it may act (a click) once it finds what it needs.
    using Attempt = std::function<bool()>;

    explicit StepRunner(std::chrono::milliseconds limit, QObject* parent = nullptr);

    void add(const QString& what, Attempt attempt);
    void start();

signals:
    void failed(const QString& what);
    void finished();

private:
    void tick();

    struct Step {
        QString what;
        Attempt attempt;
    };
    QList<Step> steps_;
    qsizetype next_ = 0;
    std::chrono::milliseconds limit_;
    QElapsedTimer clock_;
    QTimer timer_;
    bool busy_ = false;
};
