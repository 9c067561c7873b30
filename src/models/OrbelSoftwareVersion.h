#pragma once

#include "OrbelType.h"

#include <QHashFunctions>
#include <QString>

#include <compare>
#include <limits>

// The Orbel's software version: the first four runs of digits of the reported text. A number the
// text does not supply is the smallest 64-bit integer; the text "dev" (exactly) is the highest
// version, the largest integer in all four numbers.
class OrbelSoftwareVersion {
public:
    static constexpr qint64 missing = std::numeric_limits<qint64>::min();
    static constexpr qint64 development = std::numeric_limits<qint64>::max();

    // Throws JsonDecodeError when a run of digits does not fit a signed 64-bit integer.
    OrbelSoftwareVersion(QString rawString, OrbelType orbelType);
    // No version text: every number missing.
    OrbelSoftwareVersion()
        : OrbelSoftwareVersion(QString(), OrbelType::gateway) {}

    QString rawString;
    OrbelType orbelType;
    qint64 major = missing;
    qint64 minor = missing;
    qint64 patch = missing;
    qint64 prerelease = missing;

    // "major.minor.patch" in decimal.
    QString description() const;

    // Equal and ordered by the four numbers only (raw text and kind do not count), number by
    // number from major to prerelease.
    friend bool operator==(const OrbelSoftwareVersion& a, const OrbelSoftwareVersion& b) {
        return a.numbers() == b.numbers();
    }
    friend std::strong_ordering operator<=>(const OrbelSoftwareVersion& a, const OrbelSoftwareVersion& b) {
        return a.numbers() <=> b.numbers();
    }

private:
    struct Numbers {
        qint64 major, minor, patch, prerelease;
        auto operator<=>(const Numbers&) const = default;
    };
    Numbers numbers() const { return {major, minor, patch, prerelease}; }
};

inline size_t qHash(const OrbelSoftwareVersion& version, size_t seed = 0) {
    return qHashMulti(seed, version.major, version.minor, version.patch, version.prerelease);
}
