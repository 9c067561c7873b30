/*
 * Loads a list of known failures once, at construction, then matches each report against it by
 * plain, case-sensitive substring search.
 */
#include "AwaitedFaults.h"

#include <QFile>
#include <QTextStream>

#include <algorithm>

AwaitedFaults::AwaitedFaults(const QString& file) {
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream(stderr) << "awaited faults: cannot read " << file << '\n';
        return;
    }
    QTextStream lines(&input);
    while (!lines.atEnd()) {
        const QString line = lines.readLine().trimmed();
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#'))) {
            // The parts carry no order: a line `A | B` also matches a report in which B comes
            // first.
            entries_ << line.split(QStringLiteral(" | "));
        }
    }
}

bool AwaitedFaults::awaits(const QString& report) const {
    return std::any_of(entries_.cbegin(), entries_.cend(), [&](const QStringList& parts) {
        return std::all_of(parts.cbegin(), parts.cend(), [&](const QString& part) { return report.contains(part); });
    });
}
