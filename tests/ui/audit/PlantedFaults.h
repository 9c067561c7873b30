#pragma once

#include "ContrastMeasure.h"

#include <QList>
#include <QString>

// The verdict on a scene with a planted contrast fault, drawn faint or mended: the audit must
// report the planted item ("planted" in its name) too low in the faint scene, and nothing at all
// in the mended one. Empty when it did; else what went wrong.
QString plantedFaultVerdict(const QList<ContrastMeasure>& measures, bool faint);
