/*
 * Parses a little-endian binary file of country rings into painter paths and shares the result.
 * `shipped()` loads the resource and hands its bytes to `fromData()`, which walks them with a
 * bounds-checked cursor and runs each point through `project()`. Callers get a shared, constant
 * object, so parsing is repeated only after the last holder has let go.
 */
#include "WorldOutlines.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr double maxLatitude = 85.05112878;

// A forward cursor over bytes it does not own, so the array must outlive it. `read()` and `skip()`
// do no checking: call `has()` first for the bytes about to be consumed.
class Reader {
public:
    explicit Reader(const QByteArray& data)
        : data_(data) {}

    bool has(qsizetype bytes) const { return bytes >= 0 && data_.size() - offset_ >= bytes; }
    template <typename T> T read() {
        const T value = qFromLittleEndian<T>(data_.constData() + offset_);
        offset_ += qsizetype(sizeof(T));
        return value;
    }
    void skip(qsizetype bytes) { offset_ += bytes; }

private:
    const QByteArray& data_;
    qsizetype offset_ = 0;
};
} // namespace

QPointF WorldOutlines::project(double latitude, double longitude) {
    // Without the clamp the logarithm would run off towards infinity at the poles. Latitude 0
    // gives y 0.5 and the upper limit gives y 0. Longitude is left unclamped, so 190 maps to about
    // x 1.028.
    const double clamped = std::clamp(latitude, -maxLatitude, maxLatitude) * std::numbers::pi / 180.0;
    const double y =
        (1.0 - std::log(std::tan(std::numbers::pi / 4.0 + clamped / 2.0)) / std::numbers::pi) / 2.0;
    return {(longitude + 180.0) / 360.0, y};
}

WorldOutlines WorldOutlines::fromData(const QByteArray& data) {
    WorldOutlines outlines;
    Reader reader(data);
    // The fixed header takes 12 bytes: the four-letter tag, a number that must be 1, and the
    // country count.
    if (!reader.has(12) || !data.startsWith("WMAP")) {
        return outlines;
    }
    reader.skip(4);
    if (reader.read<quint32>() != 1) {
        return outlines;
    }
    const quint32 countryCount = reader.read<quint32>();
    // Filled apart from `outlines`, so data that ends early returns an empty result instead of
    // part of the world.
    QList<Country> countries;
    for (quint32 c = 0; c < countryCount; ++c) {
        if (!reader.has(6)) {
            return outlines;
        }
        Country country;
        country.numericCode = reader.read<quint16>();
        const quint32 ringCount = reader.read<quint32>();
        for (quint32 r = 0; r < ringCount; ++r) {
            if (!reader.has(4)) {
                return outlines;
            }
            const quint32 pointCount = reader.read<quint32>();
            // Each point is two 4-byte floats, longitude first. Checking the whole ring once
            // covers every read in the loop below.
            if (!reader.has(qsizetype(pointCount) * 8)) {
                return outlines;
            }
            for (quint32 p = 0; p < pointCount; ++p) {
                const float longitude = reader.read<float>();
                const float latitude = reader.read<float>();
                const QPointF point = project(latitude, longitude);
                if (p == 0) {
                    country.path.moveTo(point);
                } else {
                    country.path.lineTo(point);
                }
            }
            country.path.closeSubpath();
        }
        country.bounds = country.path.boundingRect();
        countries.append(std::move(country));
    }
    outlines.countries_ = std::move(countries);
    return outlines;
}

std::shared_ptr<const WorldOutlines> WorldOutlines::shipped() {
    // Only the GUI thread asks (a map item when it is made).
    static std::weak_ptr<const WorldOutlines> held;
    std::shared_ptr<const WorldOutlines> outlines = held.lock();
    if (!outlines) {
        QFile file(QStringLiteral(":/protect/world-countries.bin"));
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning("World map: the country outlines are missing");
            // The empty result is shared as well, so the warning is not repeated while someone
            // holds it.
            outlines = std::make_shared<const WorldOutlines>();
        } else {
            outlines = std::make_shared<const WorldOutlines>(fromData(file.readAll()));
        }
        held = outlines;
    }
    return outlines;
}
