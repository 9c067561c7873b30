#pragma once

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The count axis of the dashboard's charts: round steps (1, 2 or 5 times a power of ten) that
// stay as they are while the counts grow within them, and as many of them as the plot's height
// leaves room for between their labels.
class CountAxisScale : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    struct Scale {
        int max = 0;
        int step = 0;
        bool operator==(const Scale&) const = default;
    };

    explicit CountAxisScale(QObject* parent = nullptr);

    // The axis for counts up to `top` (the largest count with the room wanted above it) in at most
    // `intervals` steps: the smallest round step that reaches `top` within them, and the first of
    // its multiples at or above `top`. Counts below `intervals` get steps of 1.
    static Scale fit(double top, int intervals);
    // How many steps a plot `plotHeight` high holds with labels `labelHeight` high and a label's
    // height between them: 1 to 5.
    static int intervalsFor(double plotHeight, double labelHeight);

    // fit() for QML: {max, step}.
    Q_INVOKABLE QVariantMap scale(double top, int intervals) const;
    Q_INVOKABLE int intervals(double plotHeight, double labelHeight) const;
};
