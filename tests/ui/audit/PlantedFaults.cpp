/*
 * Turns one scene's measures into a verdict: a faint scene needs a failing measure whose item
 * holds "planted", while a mended scene must have no failing measure, whatever its item.
 */
#include "PlantedFaults.h"

#include <algorithm>

QString plantedFaultVerdict(const QList<ContrastMeasure>& measures, bool faint) {
    const auto fails = [](const ContrastMeasure& measure) { return !measure.passes(); };
    if (faint) {
        const bool found =
            std::any_of(measures.cbegin(), measures.cend(), [&](const ContrastMeasure& measure) {
                return fails(measure) && measure.item.contains(QStringLiteral("planted"));
            });
        return found ? QString() : QStringLiteral("the planted fault was missed");
    }
    // Only the first failure is described; a list with no measures passes as mended.
    const auto failing = std::find_if(measures.cbegin(), measures.cend(), fails);
    return failing == measures.cend()
               ? QString()
               : QStringLiteral("the mended scene does not pass: ") + failing->describe();
}
