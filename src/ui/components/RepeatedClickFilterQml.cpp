/*
 * Turns QML's double times into the filter's unsigned ones, negatives raised to 0 since converting
 * them is undefined.
 */
#include "RepeatedClickFilterQml.h"

RepeatedClickFilterQml::RepeatedClickFilterQml(QObject* parent)
    : QObject(parent) {}

bool RepeatedClickFilterQml::acts(double pressedAt, double releasedAt) {
    return filter_.acts(quint64(qMax(0.0, pressedAt)), quint64(qMax(0.0, releasedAt)));
}
