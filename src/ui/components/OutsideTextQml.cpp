/*
 * Hands each call from QML to the OutsideText function of the same name, keeping no state.
 */
#include "OutsideTextQml.h"

#include "OutsideText.h"

OutsideTextQml::OutsideTextQml(QObject* parent)
    : QObject(parent) {}

QString OutsideTextQml::line(const QString& text) const {
    return OutsideText::line(text);
}

QString OutsideTextQml::isolated(const QString& text) const {
    return OutsideText::isolated(text);
}
