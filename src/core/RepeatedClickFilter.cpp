#include "RepeatedClickFilter.h"

#include <QGuiApplication>
#include <QStyleHints>

bool RepeatedClickFilter::acts(quint64 pressedAt, quint64 releasedAt) {
    const auto interval = quint64(qMax(0, QGuiApplication::styleHints()->mouseDoubleClickInterval()));
    if (lastActed_ && pressedAt >= *lastActed_ && pressedAt - *lastActed_ < interval) {
        return false;
    }
    lastActed_ = releasedAt;
    return true;
}
