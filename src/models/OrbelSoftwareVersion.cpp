#include "OrbelSoftwareVersion.h"

#include "JsonReader.h"

#include <array>

namespace {
// The value of the run of decimal digits (of any script, as \d matches) starting at `start`, and
// where it ends. A run whose value does not fit a signed 64-bit integer is refused.
qint64 readRun(const QString& text, qsizetype& position) {
    const qsizetype start = position;
    qint64 value = 0;
    bool overflow = false;
    while (position < text.size() && text.at(position).isDigit()) {
        const int digit = text.at(position).digitValue();
        overflow = overflow || __builtin_mul_overflow(value, qint64(10), &value) ||
                   __builtin_add_overflow(value, qint64(digit), &value);
        ++position;
    }
    if (overflow) {
        throw JsonDecodeError(QStringLiteral("software version: the number %1 does not fit 64 bits")
                                  .arg(text.mid(start, position - start)));
    }
    return value;
}
} // namespace

OrbelSoftwareVersion::OrbelSoftwareVersion(QString rawString, OrbelType orbelType)
    : rawString(std::move(rawString))
    , orbelType(orbelType) {
    if (this->rawString == QLatin1String("dev")) {
        major = minor = patch = prerelease = development;
        return;
    }
    const std::array<qint64*, 4> numbers{&major, &minor, &patch, &prerelease};
    const QString& text = this->rawString;
    std::size_t found = 0;
    for (qsizetype position = 0; position < text.size() && found < numbers.size();) {
        if (text.at(position).isDigit()) {
            *numbers[found++] = readRun(text, position);
        } else {
            ++position;
        }
    }
}

QString OrbelSoftwareVersion::description() const {
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(patch);
}
