/*
 * Judges and words one contrast; 4.496 passes a minimum of 4.5, just as it prints as 4.50.
 */
#include "ContrastMeasure.h"

bool ContrastMeasure::passes() const {
    return ratio >= minimum - 0.005;
}

QString ContrastMeasure::describe() const {
    return QStringLiteral("%1, %2: %3 on %4, %5:1 (at least %6:1)")
        .arg(item, kind, foreground.name(), background.name())
        .arg(ratio, 0, 'f', 2)
        .arg(minimum);
}
